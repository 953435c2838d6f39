// The page's side of the browser build: the saves in IndexedDB, their export and import, and the
// state line the page (and its test) reads. Runs before the game's code is loaded.
Module.preRun = Module.preRun || [];
Module.caseworksSyncs = 0;        // copies of the saves to IndexedDB finished
Module.caseworksSyncErrors = [];  // and the ones that failed
Module.caseworksStateJson = {"phase": "downloading"};

// The data folder lives in IndexedDB: read in before main runs, so the start finds the profile.
Module.preRun.push(function () {
  FS.mkdir("/caseworks");
  FS.mount(IDBFS, {}, "/caseworks");
  addRunDependency("caseworks-saves");
  FS.syncfs(true, function (err) {
    if (err) console.error("caseworks: the saves could not be read from the browser's storage", err);
    removeRunDependency("caseworks-saves");
  });
});

// After each committed save: the files go to IndexedDB. One copy at a time; a save that commits
// meanwhile is copied right after.
(function () {
  var running = false, again = false;
  // Whether a copy is under way or asked for: once not, every commit before now is in IndexedDB.
  Module.caseworksSyncing = function () { return running || again; };
  Module.caseworksPersist = function () {
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) {
        Module.caseworksSyncErrors.push(String(err));
        console.error("caseworks: the save could not be copied to the browser's storage", err);
      } else {
        Module.caseworksSyncs++;
      }
      if (again) { again = false; Module.caseworksPersist(); }
    });
  };
})();

Module.caseworksState = function (json) {
  Module.caseworksStateJson = JSON.parse(json);
  if (Module.onCaseworksState) Module.onCaseworksState(Module.caseworksStateJson);
};

// Export: the game saves, packs the files into one tar archive, and the browser downloads it.
Module.caseworksExport = function () {
  var path = "/tmp/caseworks-save.tar";
  var error = Module.ccall("caseworks_export", "string", ["string"], [path]);
  if (error) return error;
  var bytes = FS.readFile(path);
  FS.unlink(path);
  var link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], {type: "application/x-tar"}));
  link.download = "caseworks-save.tar";
  document.body.appendChild(link);
  link.click();
  link.remove();
  Module.caseworksPersist();
  return "";
};

// Back to the profile the last import replaced: staged as an import of its own.
Module.caseworksRestore = function (done) {
  var error = Module.ccall("caseworks_restore_replaced", "string", [], []);
  if (error) { done(error); return; }
  FS.syncfs(false, function (err) {
    if (err) { done("The profile could not be stored in the browser: " + err); return; }
    done("");
    location.reload();
  });
};

// Import: the archive is checked and staged; once it is in IndexedDB the page starts again and
// the start puts it in place (keeping the profile it replaces).
Module.caseworksImport = function (arrayBuffer, done) {
  var path = "/tmp/caseworks-upload.tar";
  FS.writeFile(path, new Uint8Array(arrayBuffer));
  var error = Module.ccall("caseworks_import", "string", ["string"], [path]);
  FS.unlink(path);
  if (error) { done(error); return; }
  FS.syncfs(false, function (err) {
    if (err) { done("The save could not be stored in the browser: " + err); return; }
    done("");
    location.reload();
  });
};
