'use strict';
// The computer rival's choice of action, as the game's own robot makes it, so that the server can
// play it and refuse any other action sent in its name. Given the same position and the same draws it
// picks exactly what the game's robot picks (tests/fixtures/robot-positions.json holds both to that).
//
// It scores every pawn step and every wall it may place with a one-ply look-ahead on path lengths: the
// path score of a cell is the number of cells on the path the A* search returns from it to the
// nearest goal-row cell (both ends counted), 1000 when there is none. A step is worth the player's best
// score from their next cells minus the robot's; a wall the same with the wall in place and a random
// penalty of 1 to 4 added to the robot's side. The comparison is >=, so among equal advantages the
// candidate looked at last wins, except among steps, where only a strictly smaller score counts.
const { Board, WallType, WALLS_PER_SIDE } = require('./rules');

const SIZE = 9;
const CELLS = SIZE * SIZE;
const NO_PATH = 1000;
const MIN_LEVEL = 1;
const MAX_LEVEL = 5;
const MIN_XP = 100;
const TickType = { MOVE: 0, ADD_WALL: 1 };

const indexOf = (x, y) => (x - 1) + SIZE * (y - 1);
const columnOf = (i) => (i % SIZE) + 1;
const rowOf = (i) => Math.floor(i / SIZE) + 1;
const manhattan = (a, b) => Math.abs(columnOf(a) - columnOf(b)) + Math.abs(rowOf(a) - rowOf(b));

// Chance in percent that the robot looks at walls in a turn, from its human rival's record.
function botLevel({ xp, win, lose }) {
  if (xp < MIN_XP) return 45;
  return lose < win ? 100 : 50;
}

// The step rule's next cells of every cell on one board, in its order, as cell indices.
function stepTable(board) {
  const table = new Array(CELLS);
  for (let i = 0; i < CELLS; i += 1) {
    table[i] = board.neighbours({ x: columnOf(i), y: rowOf(i) }).map((c) => indexOf(c.x, c.y));
  }
  return table;
}

// The number of cells on the path the game's A* search returns from `start` to `target`, 0 when it
// finds none. Step costs are the move's Manhattan length; the open list keeps insertion order and the
// pick is the smallest f, then the smallest h, then the earliest.
function pathLength(steps, start, target) {
  const g = new Int16Array(CELLS);
  const h = new Int16Array(CELLS);
  const parent = new Int16Array(CELLS).fill(-1);
  const state = new Uint8Array(CELLS); // 0 unseen, 1 open, 2 closed
  const open = [start];
  h[start] = manhattan(start, target);
  state[start] = 1;
  while (open.length > 0) {
    let pick = 0;
    for (let i = 1; i < open.length; i += 1) {
      const c = open[i];
      const p = open[pick];
      const f = g[c] + h[c];
      const pf = g[p] + h[p];
      if (f < pf || (f === pf && h[c] < h[p])) pick = i;
    }
    const current = open[pick];
    open.splice(pick, 1);
    state[current] = 2;
    if (current === target) {
      let n = 0;
      for (let c = target; c !== -1; c = parent[c]) n += 1;
      return n;
    }
    for (const n of steps[current]) {
      if (state[n] === 2) continue;
      const cost = g[current] + manhattan(current, n);
      if (state[n] !== 1 || cost < g[n]) {
        g[n] = cost;
        h[n] = manhattan(n, target);
        parent[n] = current;
        if (state[n] !== 1) {
          state[n] = 1;
          open.push(n);
        }
      }
    }
  }
  return 0;
}

// The path score of cell `from` toward row `goal`: the shortest of the paths to the row's nine cells.
function bestMoveScore(steps, from, goal) {
  let best = NO_PATH;
  for (let x = 1; x <= SIZE; x += 1) {
    const n = pathLength(steps, from, indexOf(x, goal));
    if (n > 0 && n < best) best = n;
  }
  return best;
}

// What the robot weighs on one board: each pawn's next cells and their path scores.
class Scores {
  constructor(board) {
    this.board = board;
    this.steps = stepTable(board);
  }

  next(pawn) {
    const p = this.board.pawns[pawn];
    return this.steps[indexOf(p.x, p.y)];
  }

  score(pawn, cell) {
    return bestMoveScore(this.steps, cell, this.board.pawns[pawn].goal);
  }

  nextCellsScore(pawn) {
    let best = NO_PATH;
    for (const n of this.next(pawn)) best = Math.min(best, this.score(pawn, n));
    return best;
  }
}

/**
 * position: { pawns: [{x, y, goal}, {x, y, goal}], walls: [{x, y, type}] placed so far, wallCounts:
 * [walls placed by pawn 0's side, by pawn 1's side], robotPawn (default 1) }.
 * draw(lo, hi): a uniform whole number in [lo, hi); called once for whether walls are looked at (0..99)
 * and then once per improvement while the robot's steps behind a wall candidate are scored (1..4).
 * Returns { tickType, cell, wallType, score } or null when the robot has nothing to play.
 */
function think(position, level, draw) {
  const robot = position.robotPawn === 0 ? 0 : 1;
  const player = 1 - robot;
  const board = new Board(position.pawns, position.walls);
  let score = -NO_PATH;
  let choice = null;

  const base = new Scores(board);
  const playerScore = base.nextCellsScore(player);
  let robotScore = NO_PATH;
  for (const n of base.next(robot)) {
    const b = base.score(robot, n);
    if (b >= robotScore) continue;
    robotScore = b;
    if (playerScore - b >= score) {
      score = playerScore - robotScore;
      choice = { tickType: TickType.MOVE, cell: { x: columnOf(n), y: rowOf(n) }, wallType: WallType.HORIZONTAL, score };
    }
  }

  if (draw(0, 100) >= level || position.wallCounts[robot] >= WALLS_PER_SIDE) return choice;

  for (let x = 1; x < SIZE; x += 1) {
    for (let y = 1; y < SIZE; y += 1) {
      for (const type of [WallType.HORIZONTAL, WallType.VERTICAL]) {
        if (!isWallFree(board, type, x, y)) continue;
        const trial = new Board(board.pawns, [...position.walls, { x, y, type }]);
        if (!trial.hasWayFor(robot) || !trial.hasWayFor(player)) continue;
        const scores = new Scores(trial);
        const playerWallScore = scores.nextCellsScore(player);
        let robotWallScore = NO_PATH;
        for (const n of scores.next(robot)) {
          const g = scores.score(robot, n);
          if (g >= robotWallScore) continue;
          robotWallScore = g + draw(MIN_LEVEL, MAX_LEVEL);
          if (playerWallScore - robotWallScore >= score) {
            score = playerWallScore - robotWallScore;
            choice = { tickType: TickType.ADD_WALL, cell: { x, y }, wallType: type, score };
          }
        }
      }
    }
  }
  return choice;
}

// A wall candidate: no wall of either kind at the corner, and none of its kind at the corners beside it
// along its length.
function isWallFree(board, type, x, y) {
  if (board.has(WallType.HORIZONTAL, x, y) || board.has(WallType.VERTICAL, x, y)) return false;
  const [dx, dy] = type === WallType.HORIZONTAL ? [1, 0] : [0, 1];
  return !board.has(type, x + dx, y + dy) && !board.has(type, x - dx, y - dy);
}

module.exports = { think, botLevel, bestMoveScore, stepTable, TickType, NO_PATH };
