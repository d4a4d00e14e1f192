// Runs inside quayside.js before the program starts: the persistent folder (/persistent, see
// device_os_web.cpp) is mounted on IndexedDB and read back from it before main(), so the game
// finds the profile, bindings and preferences a previous visit saved. Every save writes it
// back (folder_sync_web.cpp).
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  FS.mkdir('/persistent');
  FS.mount(IDBFS, {}, '/persistent');
  addRunDependency('qs-persistent');
  FS.syncfs(true, function (err) {
    // A browser without IndexedDB (a private window of some) still plays, without keeping.
    if (err) console.warn('Quayside: the saved data cannot be read: ' + err);
    removeRunDependency('qs-persistent');
  });
});
