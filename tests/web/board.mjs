// SPDX-License-Identifier: MIT
// The game's screen as a player reads it, and the rules a move is checked by: the lines the
// program writes, wrapped for a width, read back into a board, and the machine's move as its
// three-move look-ahead chooses it.

export const SIZE = 6;
export const THINKING = 'Wait a minute. Im thinking.';
export const NEW_GAME = 'Push the Button to Start a New Game';
export const REFUSED_KEY = 'Push Buttons 1 - 9.';
export const REFUSED_MARKER = 'You Cant Select the ####!';
export const EMPTY = null;
export const MARKER = 'marker';

const ROW_LINE_LENGTH = 43;

function rightJustified(text, width) {
  return String(text).padStart(width, ' ');
}

export function topLines() {
  let header = ' '.repeat(7);
  for (let col = 1; col <= SIZE; ++col) {
    header += rightJustified(col, 6);
  }
  return [
    'Take a number from a row, from the column where the #### tile is.',
    'Press the number keys 1-6 to select a row. The machine will then select a number ' +
      'from somewhere',
    'from column.Push q to Quit the game',
    header,
    ' '.repeat(7) + '_'.repeat(6 * SIZE),
  ];
}

function field(cell) {
  if (cell === EMPTY) {
    return ' '.repeat(6);
  }
  return rightJustified(cell === MARKER ? '####' : cell, 6);
}

// Every line the program writes for `board`, then `below`.
export function screenLines(board, below = []) {
  const lines = topLines();
  for (let row = 1; row <= SIZE; ++row) {
    lines.push(rightJustified(row, 5) + ' !' + board.cells[row - 1].map(field).join(''));
    lines.push('      !');
  }
  lines.push(`Machines Point: ${board.machine} Players Point: ${board.player}`);
  return lines.concat(below);
}

// The rows `lines` take in a window `width` wide, without trailing blanks: a line goes on in
// the next row when it fills the last column, and one exactly as wide leaves an empty row.
export function wrapped(lines, width) {
  const rows = [];
  for (const line of lines) {
    for (let at = 0; at < line.length; at += width) {
      rows.push(line.slice(at, at + width).trimEnd());
    }
    if (line.length % width === 0) {
      rows.push('');
    }
  }
  return rows;
}

function readCell(text) {
  if (text === '      ') {
    return EMPTY;
  }
  if (text === '  ####') {
    return MARKER;
  }
  const trimmed = text.trimStart();
  const value = Number.parseInt(trimmed, 10);
  if (String(value) !== trimmed || value < -15 || value > 14) {
    throw new Error(`a cell shows "${text}"`);
  }
  return value;
}

// Joins the rows that one line of `length` characters takes at `width` columns.
function takeLine(rows, at, length, width) {
  const count = Math.floor(length / width) + 1;
  const parts = rows.slice(at, at + count).map((row, i) => (i < count - 1 ? row.padEnd(width) : row));
  return { text: parts.join('').slice(0, length).trimEnd(), next: at + count };
}

// The board on the screen's `rows` (trailing blanks trimmed) at `width` columns, or an Error.
export function readBoard(rows, width) {
  const top = wrapped(topLines(), width);
  for (let i = 0; i < top.length; ++i) {
    if (rows[i] !== top[i]) {
      return new Error(`row ${i + 1} is "${rows[i]}", not "${top[i]}"`);
    }
  }
  const board = { cells: [], markerRow: 0, markerCol: 0, machine: 0, player: 0 };
  let at = top.length;
  for (let row = 1; row <= SIZE; ++row) {
    const line = takeLine(rows, at, ROW_LINE_LENGTH, width);
    const prefix = rightJustified(row, 5) + ' !';
    if (!line.text.startsWith(prefix)) {
      return new Error(`row line ${row} is "${line.text}"`);
    }
    const text = line.text.padEnd(ROW_LINE_LENGTH);
    const cells = [];
    for (let col = 1; col <= SIZE; ++col) {
      try {
        cells.push(readCell(text.slice(6 * col + 1, 6 * col + 7)));
      } catch (error) {
        return error;
      }
      if (cells[col - 1] === MARKER) {
        board.markerRow = row;
        board.markerCol = col;
      }
    }
    board.cells.push(cells);
    if (rows[line.next] !== '      !') {
      return new Error(`the border under row ${row} is "${rows[line.next]}"`);
    }
    at = line.next + 1;
  }
  const score = /^Machines Point: (-?\d+) Players Point: (-?\d+)$/.exec(rows[at] ?? '');
  if (score === null) {
    return new Error(`the score line is "${rows[at]}"`);
  }
  board.machine = Number(score[1]);
  board.player = Number(score[2]);
  const scoreRows = Math.floor(rows[at].length / width) + 1;
  let last = rows.length;
  while (last > at + scoreRows && rows[last - 1] === '') {
    --last;
  }
  board.below = rows.slice(at + scoreRows, last);
  board.scoreRow = at + 1; // 1-based, as the screen counts
  if (board.cells.flat().filter((c) => c === MARKER).length !== 1) {
    return new Error('the board has not one marker');
  }
  return board;
}

export function copyBoard(board) {
  return { ...board, cells: board.cells.map((row) => row.slice()), below: [] };
}

const at = (cells, row, col) => cells[row - 1][col - 1];
const isNumber = (cell) => typeof cell === 'number';

export function numberRows(board, col) {
  return [1, 2, 3, 4, 5, 6].filter((row) => isNumber(at(board.cells, row, col)));
}

export function numberCols(board, row) {
  return [1, 2, 3, 4, 5, 6].filter((col) => isNumber(at(board.cells, row, col)));
}

// The marker moves onto (row, col), whose number goes to `side`; the cell it left is empty.
export function move(board, row, col, side) {
  const next = copyBoard(board);
  next[side] += at(board.cells, row, col);
  next.cells[board.markerRow - 1][board.markerCol - 1] = EMPTY;
  next.cells[row - 1][col - 1] = MARKER;
  next.markerRow = row;
  next.markerCol = col;
  return next;
}

// The machine's column by its look-ahead: for each number a of its row the player's best reply
// b and its own best next number e, the difference (its points less the player's) valued, a
// line that leaves the side to move without a number ten times over; the lowest column of the
// best. A lone number is taken as it is; with none there is no move (null).
export function machineChoice(board) {
  const cols = numberCols(board, board.markerRow);
  if (cols.length <= 1) {
    return cols.length === 1 ? cols[0] : null;
  }
  const difference = (b) => b.machine - b.player;
  let best = null;
  let bestValue = -Infinity;
  for (const col of cols) {
    const after = move(board, board.markerRow, col, 'machine');
    const replies = numberRows(after, col);
    let value;
    if (replies.length === 0) {
      value = 10 * difference(after);
    } else {
      value = Infinity;
      for (const row of replies) {
        const reply = move(after, row, col, 'player');
        const nexts = numberCols(reply, row);
        const worth =
          nexts.length === 0
            ? 10 * difference(reply)
            : Math.max(...nexts.map((c) => difference(reply) + at(reply.cells, row, c)));
        value = Math.min(value, worth);
      }
    }
    if (value > bestValue) {
      best = col;
      bestValue = value;
    }
  }
  return best;
}

export function sameBoard(a, b) {
  return (
    JSON.stringify(a.cells) === JSON.stringify(b.cells) &&
    a.machine === b.machine &&
    a.player === b.player &&
    a.markerRow === b.markerRow &&
    a.markerCol === b.markerCol
  );
}

export function resultLine(board) {
  if (board.player > board.machine) {
    return 'CONGRATULATIONS! YOU WON!';
  }
  return board.player === board.machine ? 'WOW! EVEN! :(' : 'HA! HA! YOU LOST AGAIN!!';
}
