// Keeps the game library non-empty until its first activity source lands.
