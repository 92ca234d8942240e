// Helpers of emscripten's own script library that SDL's browser back end calls from its inline
// JavaScript, where the linker cannot see them: a function of ours that depends on them keeps
// them in the page's script.
mergeInto(LibraryManager.library, {
  slime_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  slime_keep_sdl_helpers: function() {},
});
