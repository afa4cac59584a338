// SPDX-License-Identifier: MIT
// The browser console's calls into the page (page_bridge.hpp), linked into gridtake.js. Each
// hands on to the `page` object that the page gives the program when it starts it.
mergeInto(LibraryManager.library, {
  gridtake_page_write: function (data, size) {
    Module['page'].write(HEAPU8.slice(data, data + size));
  },
  gridtake_page_columns: function () {
    return Module['page'].columns();
  },
  gridtake_page_rows: function () {
    return Module['page'].rows();
  },
  // The one call through which the program waits: Asyncify unwinds the program's stack, the
  // page's promise settles when there is something to hand back, and the stack is rebuilt.
  gridtake_page_wait: function (timeout_ms) {
    return Asyncify.handleAsync(function () {
      return Module['page'].wait(timeout_ms);
    });
  },
  gridtake_page_take: function (bytes, capacity) {
    var taken = Module['page'].take(capacity);
    HEAPU8.set(taken, bytes);
    return taken.length;
  },
  gridtake_page_end: function (status, report, size) {
    Module['page'].end(status, UTF8ToString(report, size));
  },
});
