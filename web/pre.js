// Runs inside the game's module before main: the player's files in IndexedDB, the game's data
// beside them, and the game started in that folder.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // /play is the game's folder: the player's own files (saves, settings, keys) last in IndexedDB;
  // the data folders are links into /data, where the data package is unpacked.
  FS.mkdir('/play');
  FS.mount(IDBFS, {}, '/play');
  // IndexedDB keeps only the player's files: the links to the data (and anything under them) are
  // the page's own and are never copied there, nor removed when the stored files are read back.
  IDBFS.getLocalSet = function (mount, callback) {
    var entries = {};
    var check = [mount.mountpoint];
    while (check.length) {
      var dir = check.pop();
      var names = FS.readdir(dir).filter(function (n) { return n !== '.' && n !== '..'; });
      for (var i = 0; i < names.length; i++) {
        var path = dir + '/' + names[i];
        var stat;
        try {
          stat = FS.lstat(path);
        } catch (e) {
          return callback(e);
        }
        if (FS.isLink(stat.mode)) continue;
        if (FS.isDir(stat.mode)) check.push(path);
        entries[path] = { 'timestamp': stat.mtime };
      }
    }
    return callback(null, { type: 'local', entries: entries });
  };
  addRunDependency('player-files');
  FS.syncfs(true, function (err) {
    if (err) {
      console.warn('The saved games could not be read from the browser storage: ' + err);
      if (Module['storageProblem']) Module['storageProblem'](String(err));
    }
    (Module['dataEntries'] || []).forEach(function (name) {
      try { FS.unlink('/play/' + name); } catch (e) {}
      try { FS.symlink('/data/' + name, '/play/' + name); } catch (e) {}
    });
    FS.chdir('/play');
    removeRunDependency('player-files');
  });
});
