'use strict';
// The board rules the server checks every action against: the step rule with jumps and
// side-steps, wall legality and the rule that a wall never shuts a pawn's last way.
// Cells are (x, y) with 1..9 on the board; a wall is its midpoint corner and its type.

const SIZE = 9;
const WallType = { HORIZONTAL: 0, VERTICAL: 1 };
const WALLS_PER_SIDE = 10;

const key = (type, x, y) => `${type}:${x}:${y}`;

// The hidden walls around the board: the inner ring closes its edges to the pawns, the outer
// ring keeps walls from reaching past them.
function borderWalls() {
  const walls = [];
  for (let i = 1; i <= SIZE; i += 1) {
    for (const y of [0, SIZE, -1, SIZE + 1]) walls.push({ type: WallType.HORIZONTAL, x: i, y });
    for (const x of [0, SIZE, -1, SIZE + 1]) walls.push({ type: WallType.VERTICAL, x, y: i });
  }
  return walls;
}

// Shared by every board: a match keeps only the walls placed in it.
const BORDER = new Set(borderWalls().map((w) => key(w.type, w.x, w.y)));

class Board {
  // pawns: [{x, y, goal}, ...]; walls: placed walls [{x, y, type}], border walls implied.
  constructor(pawns, walls = []) {
    this.pawns = pawns.map((p) => ({ x: p.x, y: p.y, goal: p.goal }));
    this.walls = new Set(walls.map((w) => key(w.type, w.x, w.y)));
  }

  has(type, x, y) {
    const k = key(type, x, y);
    return BORDER.has(k) || this.walls.has(k);
  }

  hasUpWall({ x, y }) {
    return this.has(WallType.HORIZONTAL, x, y) || this.has(WallType.HORIZONTAL, x - 1, y);
  }

  hasDownWall({ x, y }) {
    return this.has(WallType.HORIZONTAL, x, y - 1) || this.has(WallType.HORIZONTAL, x - 1, y - 1);
  }

  hasRightWall({ x, y }) {
    return this.has(WallType.VERTICAL, x, y) || this.has(WallType.VERTICAL, x, y - 1);
  }

  hasLeftWall({ x, y }) {
    return this.has(WallType.VERTICAL, x - 1, y) || this.has(WallType.VERTICAL, x - 1, y - 1);
  }

  hasPawn({ x, y }) {
    return this.pawns.some((p) => p.x === x && p.y === y);
  }

  // The cells a pawn on `c` may move to, in the order up, down, right, left.
  neighbours(c) {
    const out = [];
    const add = (cell) => {
      if (!this.hasPawn(cell)) out.push(cell);
    };
    const blocks = [
      { d: [0, 1], wall: 'hasUpWall', sides: [[1, 0, 'hasRightWall'], [-1, 0, 'hasLeftWall']] },
      { d: [0, -1], wall: 'hasDownWall', sides: [[1, 0, 'hasRightWall'], [-1, 0, 'hasLeftWall']] },
      { d: [1, 0], wall: 'hasRightWall', sides: [[0, 1, 'hasUpWall'], [0, -1, 'hasDownWall']] },
      { d: [-1, 0], wall: 'hasLeftWall', sides: [[0, 1, 'hasUpWall'], [0, -1, 'hasDownWall']] },
    ];
    for (const { d, wall, sides } of blocks) {
      if (this[wall](c)) continue;
      const n = { x: c.x + d[0], y: c.y + d[1] };
      if (!this.hasPawn(n)) {
        out.push(n);
      } else if (!this[wall](n)) {
        add({ x: n.x + d[0], y: n.y + d[1] });
      } else {
        for (const [sx, sy, sideWall] of sides) {
          if (!this[sideWall](n)) add({ x: n.x + sx, y: n.y + sy });
        }
      }
    }
    return out;
  }

  canStep(pawnIndex, cell) {
    return this.neighbours(this.pawns[pawnIndex]).some((n) => n.x === cell.x && n.y === cell.y);
  }

  // Whether the pawn can reach any cell of its goal row, walking by the step rule with both
  // pawns where they stand (its own cell counts as occupied while it searches).
  hasWayFor(pawnIndex) {
    const pawn = this.pawns[pawnIndex];
    const seen = new Set([`${pawn.x}:${pawn.y}`]);
    const queue = [{ x: pawn.x, y: pawn.y }];
    for (let i = 0; i < queue.length; i += 1) {
      const c = queue[i];
      if (c.y === pawn.goal) return true;
      for (const n of this.neighbours(c)) {
        const k = `${n.x}:${n.y}`;
        if (!seen.has(k)) {
          seen.add(k);
          queue.push(n);
        }
      }
    }
    return false;
  }

  hasWay() {
    return this.pawns.every((_, i) => this.hasWayFor(i));
  }

  // Why a wall may not be placed, or null when it may: "outside", "taken", "crossing", "overlapping"
  // (some wall point's drag would refuse it) or "cutsPath" (it would shut a pawn's last way). The
  // names are those of the shared match scripts (tests/fixtures/match-scripts.json).
  wallRefusal({ x, y, type }) {
    if (type !== WallType.HORIZONTAL && type !== WallType.VERTICAL) return 'outside';
    if (!Number.isInteger(x) || !Number.isInteger(y) || x < 1 || x > SIZE - 1 || y < 1 || y > SIZE - 1) {
      return 'outside';
    }
    const other = 1 - type;
    const [dx, dy] = type === WallType.HORIZONTAL ? [1, 0] : [0, 1];
    if (this.has(type, x, y)) return 'taken';
    if (this.has(other, x, y)) return 'crossing';
    if (this.has(type, x + dx, y + dy) || this.has(type, x - dx, y - dy)) return 'overlapping';
    const k = key(type, x, y);
    this.walls.add(k);
    const way = this.hasWay();
    this.walls.delete(k);
    return way ? null : 'cutsPath';
  }

  addWall({ x, y, type }) {
    this.walls.add(key(type, x, y));
  }
}

module.exports = { Board, WallType, WALLS_PER_SIDE };
