"""One module per generated file; see docs/scene-generator.md."""
