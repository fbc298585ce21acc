'use strict';
// One match as the server tracks it: the seats, the ticks so far and the board they lead to.
// Every move and wall is checked against the rules before it becomes a tick, and the same
// checks rebuild a stored match, so a resumed room is exactly the room that was left.
const { Board, WALLS_PER_SIDE } = require('./rules');

const TickType = { MOVE: 0, ADD_WALL: 1, TIME_OUT: 2 };
const START_PAWNS = [{ x: 5, y: 1, goal: 9 }, { x: 5, y: 9, goal: 1 }];
const MISSES_TO_LOSE = 3;

class MatchRoom {
  // players: [{userId, deviceId, name, isBot, pieceId, wallId, userAvatars}]; ticks replayed in order
  // (a tick the rules refuse throws, so a damaged stored match is never resumed as if it were sound).
  constructor({ id, matchName, entrance, players, ticks = [] }) {
    this.id = id;
    this.matchName = matchName;
    this.entrance = entrance;
    this.players = players;
    this.sockets = [null, null];
    this.ticks = [];
    this.board = new Board(START_PAWNS);
    this.walls = [0, 0];
    this.misses = [0, 0];
    this.result = null;
    this.aliases = new Map();
    for (const tick of ticks) {
      const why = this.refusal(tick.tickType, this.side(), tick.data);
      if (why) throw new Error(`tick ${tick.tickNumber} of ${id}: ${why}`);
      if (tick.tickNumber !== this.ticks.length + 1) throw new Error(`tick ${tick.tickNumber} of ${id} out of order`);
      this.apply(tick);
    }
    // How many ticks the devices have been told of: those known to be stored.
    this.heard = this.ticks.length;
  }

  get tickNumber() {
    return this.ticks.length;
  }

  // Whose turn it is: pawn 0's side on even tick numbers.
  side() {
    return this.tickNumber % 2;
  }

  // The index of a pawn standing on its goal row, or -1.
  winnerOnBoard() {
    return this.board.pawns.findIndex((p) => p.y === p.goal);
  }

  // Why `side` may not play this action now, or null; the names are those of the shared match
  // scripts (tests/fixtures/match-scripts.json), which the client's match model plays too. A match is
  // over once a pawn stands on its goal row or a side has let its turns run out too often: that side
  // may not take the time-outs back by playing on.
  refusal(tickType, side, data) {
    if (tickType === TickType.TIME_OUT) return null;
    if (this.winnerOnBoard() >= 0 || this.timedOutSide() >= 0) return 'matchOver';
    if (side !== this.side()) return 'notYourTurn';
    if (tickType === TickType.MOVE) return this.board.canStep(side, data.cell) ? null : 'notAStep';
    if (this.walls[side] >= WALLS_PER_SIDE) return 'noWallsLeft';
    return this.board.wallRefusal({ x: data.cell.x, y: data.cell.y, type: data.wallType });
  }

  apply(tick) {
    const side = this.side();
    if (tick.tickType === TickType.TIME_OUT) {
      this.misses[side] += 1;
    } else {
      this.misses[side] = 0;
      if (tick.tickType === TickType.MOVE) {
        this.board.pawns[side].x = tick.data.cell.x;
        this.board.pawns[side].y = tick.data.cell.y;
      } else {
        this.board.addWall({ x: tick.data.cell.x, y: tick.data.cell.y, type: tick.data.wallType });
        this.walls[side] += 1;
      }
    }
    this.ticks.push(tick);
  }

  // The side that has let its turns run out too often, or -1.
  timedOutSide() {
    return this.misses.findIndex((m) => m >= MISSES_TO_LOSE);
  }
}

module.exports = { MatchRoom, TickType, MISSES_TO_LOSE };
