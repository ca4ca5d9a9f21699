// File names are GBK, as the programs write them: a name typed in Chinese
// reaches the file system as its GBK bytes. The file system takes a name as
// text, so the bytes are read here as GBK (by default they would be read as
// UTF-8, and every Chinese name would turn into replacement characters). A
// name whose bytes are no GBK text is refused (EILSEQ), so that two such
// names can never become one file.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  var gbk = new TextDecoder('gbk', { fatal: true });
  SYSCALLS.getStr = function (ptr) {
    var end = ptr;
    while (HEAPU8[end]) ++end;
    try {
      return gbk.decode(HEAPU8.subarray(ptr, end));
    } catch (e) {
      throw new FS.ErrnoError(25);  // EILSEQ
    }
  };
});
