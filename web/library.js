// Functions of Emscripten's own library that SDL's Web Audio driver calls from its JavaScript;
// the linker keeps them only when something of ours depends on them.
mergeInto(LibraryManager.library, {
  caseworks_keep_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  caseworks_keep_audio_helpers: function () {},
});
