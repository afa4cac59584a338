// SPDX-License-Identifier: MIT
// The page around the program: a terminal that fills the window, the program started in it,
// what it writes drawn there and what is typed into it handed on, and, when the program ends,
// its exit status and an offer to play again.
//
// A fixed size instead of the window's: index.html?columns=80&rows=30.
'use strict';

(function () {
  const PAGE_EVENT = { timedOut: 0, input: 1, resized: 2 };
  const query = new URLSearchParams(window.location.search);
  const fixedColumns = Number.parseInt(query.get('columns') || '', 10);
  const fixedRows = Number.parseInt(query.get('rows') || '', 10);
  const fixedSize = fixedColumns > 0 && fixedRows > 0;

  const terminal = new Terminal({
    fontFamily: 'monospace',
    fontSize: 16,
    cursorBlink: false,
    scrollback: 1000,
  });
  const fit = new FitAddon.FitAddon();
  terminal.loadAddon(fit);
  terminal.open(document.getElementById('terminal'));

  const ended = document.getElementById('ended');
  const statusLine = document.getElementById('status');
  const reportLine = document.getElementById('report');
  const again = document.getElementById('again');

  function fitToWindow() {
    if (fixedSize) {
      terminal.resize(fixedColumns, fixedRows);
    } else {
      fit.fit();
    }
  }

  let run = null; // the program running now, or null once it has ended
  let writesInFlight = 0; // handed to the terminal and not yet drawn

  // What one run of the program is given as Module.page (page_bridge.js): the terminal, the
  // bytes typed and not yet taken, and the one wait that may stand open.
  function startRun() {
    const typed = [];
    const encoder = new TextEncoder();
    let resizeNoted = false;
    let waiting = null; // { resolve, timer, forever }
    let over = false;

    function settle(event) {
      if (waiting === null) {
        return;
      }
      const { resolve, timer } = waiting;
      waiting = null;
      clearTimeout(timer);
      if (event === PAGE_EVENT.resized) {
        resizeNoted = false;
      }
      resolve(event);
    }

    // A program that writes or waits again while its wait stands open was not unwound by
    // Asyncify: some call on the way to the wait could not be followed (an indirect call).
    function checkNotWaiting(what) {
      if (waiting !== null) {
        console.error(`gridtake ${what} while it waited for the page: its wait was not unwound`);
      }
    }

    const page = {
      write(bytes) {
        checkNotWaiting('wrote');
        if (!over) {
          ++writesInFlight;
          terminal.write(bytes, () => --writesInFlight);
        }
      },
      columns: () => terminal.cols,
      rows: () => terminal.rows,
      wait(timeoutMs) {
        checkNotWaiting('waited again');
        return new Promise((resolve) => {
          if (over) {
            return; // the program has ended: its last wait never ends
          }
          waiting = { resolve, timer: undefined, forever: timeoutMs < 0 };
          if (resizeNoted) {
            settle(PAGE_EVENT.resized);
          } else if (typed.length > 0) {
            settle(PAGE_EVENT.input);
          } else if (timeoutMs >= 0) {
            waiting.timer = setTimeout(() => settle(PAGE_EVENT.timedOut), timeoutMs);
          }
        });
      },
      take(capacity) {
        return Uint8Array.from(typed.splice(0, capacity));
      },
      end(status, report) {
        if (over) {
          return;
        }
        over = true;
        run = null;
        showEnd(status, report);
      },
      typed(text) {
        for (const byte of encoder.encode(text)) {
          typed.push(byte);
        }
        settle(PAGE_EVENT.input);
      },
      resized() {
        resizeNoted = true;
        settle(PAGE_EVENT.resized);
      },
      waitsForKey: () => waiting !== null && waiting.forever,
    };
    run = page;
    ended.hidden = true;
    terminal.reset();
    terminal.focus();
    createGridtake({ page })
      .then((program) => program.ccall('gridtake_play', 'number', [], [], { async: true }))
      .then((status) => page.end(status, ''))
      .catch((error) => page.end(-1, String(error)));
  }

  function showEnd(status, report) {
    statusLine.textContent = 'gridtake ended with status ' + status;
    reportLine.textContent = report;
    reportLine.hidden = report === '';
    ended.hidden = false;
    again.focus();
  }

  terminal.onData((text) => run && run.typed(text));
  terminal.onResize(() => run && run.resized());
  window.addEventListener('resize', fitToWindow);
  again.addEventListener('click', startRun);

  // For the browser tests: the terminal, to read its screen, and whether the program waits for
  // a key with all it wrote drawn, so that the screen is as it stays until the next key.
  window.gridtakePage = {
    terminal,
    settled: () => writesInFlight === 0 && (run === null || run.waitsForKey()),
  };

  fitToWindow();
  startRun();
})();
