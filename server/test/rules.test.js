'use strict';
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { Board } = require('../src/rules');

const FIXTURE = path.join(__dirname, '..', '..', 'tests', 'fixtures', 'rules-positions.json');
const H = 0;
const V = 1;
const pawns = (a, b) => [{ ...a, goal: 9 }, { ...b, goal: 1 }];
const wall = (x, y, type) => ({ x, y, type });
const cells = (list) => list.map(([x, y]) => ({ x, y }));

describe('rules', () => {
  it('offers the step, jump and side-step targets in rule order', () => {
    const cases = [
      ['plain steps at the bottom edge', pawns({ x: 5, y: 1 }, { x: 5, y: 9 }), [], [[5, 2], [6, 1], [4, 1]]],
      ['straight jump', pawns({ x: 5, y: 4 }, { x: 5, y: 5 }), [], [[5, 6], [5, 3], [6, 4], [4, 4]]],
      ['side-steps at the top edge', pawns({ x: 5, y: 8 }, { x: 5, y: 9 }), [], [[6, 9], [4, 9], [5, 7], [6, 8], [4, 8]]],
      ['left side-step only', pawns({ x: 5, y: 4 }, { x: 5, y: 5 }), [wall(5, 5, H), wall(5, 4, V)], [[4, 5], [5, 3], [4, 4]]],
      ['wall between the pawns', pawns({ x: 5, y: 4 }, { x: 5, y: 5 }), [wall(4, 4, H)], [[5, 3], [6, 4], [4, 4]]],
      ['side-steps to the right', pawns({ x: 1, y: 5 }, { x: 2, y: 5 }), [wall(2, 5, V)], [[1, 6], [1, 4], [2, 6], [2, 4]]],
    ];
    for (const [name, p, walls, expected] of cases) {
      assert.deepEqual(new Board(p, walls).neighbours(p[0]), cells(expected), name);
    }
  });

  it('refuses walls that repeat, cross, overlap, stick out or shut a way', () => {
    const start = pawns({ x: 5, y: 1 }, { x: 5, y: 9 });
    const cases = [
      [[wall(4, 5, H)], wall(4, 5, H), 'taken'],
      [[wall(4, 5, H)], wall(4, 5, V), 'crossing'],
      [[wall(4, 5, H)], wall(5, 5, H), 'overlapping'],
      [[wall(4, 5, H)], wall(3, 5, H), 'overlapping'],
      [[wall(4, 5, H)], wall(6, 5, H), null],
      [[wall(4, 5, H)], wall(5, 5, V), null],
      [[], wall(8, 5, H), null],
      [[], wall(9, 5, H), 'outside'],
      [[], wall(0, 5, V), 'outside'],
      [[], wall(5, 9, V), 'outside'],
      [[wall(1, 1, H), wall(3, 1, H), wall(5, 1, V), wall(6, 1, H)], wall(8, 1, H), null],
      [[wall(4, 1, V), wall(5, 1, V)], wall(5, 2, H), 'cutsPath'],
      [[wall(4, 1, V), wall(5, 1, V)], wall(4, 2, H), 'cutsPath'],
      [[wall(4, 1, V), wall(5, 1, V)], wall(3, 2, H), null],
    ];
    for (const [walls, tried, why] of cases) {
      assert.equal(new Board(start, walls).wallRefusal(tried), why, JSON.stringify({ walls, tried }));
    }
  });

  it('lets a pawn standing in a one-cell corridor block the other pawn', () => {
    // Column 1 closed to the right on rows 1 to 2; pawn 1 on (1, 2) with a wall above it shuts pawn 0 in.
    const corridor = [wall(1, 1, V)];
    assert.equal(new Board(pawns({ x: 1, y: 1 }, { x: 1, y: 2 }), [...corridor, wall(1, 2, H)]).hasWayFor(0), false);
    assert.equal(new Board(pawns({ x: 1, y: 1 }, { x: 1, y: 2 }), corridor).hasWayFor(0), true);
    assert.equal(new Board(pawns({ x: 1, y: 1 }, { x: 5, y: 9 }), corridor).hasWayFor(0), true);
  });

  it('agrees with the shared table of positions', { skip: !fs.existsSync(FIXTURE) && 'no fixture' }, () => {
    const { positions } = JSON.parse(fs.readFileSync(FIXTURE, 'utf8'));
    assert.ok(positions.length > 0);
    for (const pos of positions) {
      const board = new Board(pos.pawns, pos.walls);
      for (const step of pos.steps || []) {
        const got = board.neighbours(board.pawns[step.pawn]);
        const key = (c) => `${c.x},${c.y}`;
        assert.deepEqual(got.map(key).sort(), step.targets.map(key).sort(), `${pos.name}: steps of pawn ${step.pawn}`);
      }
      for (const t of pos.wallTries || []) {
        const why = board.wallRefusal(t);
        assert.equal(why === null, t.legal, `${pos.name}: wall ${JSON.stringify(t)} legal`);
        if (!t.legal && t.why) assert.equal(why, t.why, `${pos.name}: wall ${JSON.stringify(t)} why`);
      }
      if (pos.hasWay) assert.deepEqual(pos.hasWay.map((_, i) => board.hasWayFor(i)), pos.hasWay, `${pos.name}: ways`);
    }
  });
});

// The scripts of whole matches that the client's match model plays too: turns, walls per side, misses
// and the third time-out, the goal row, and the reason for every refusal.
const SCRIPTS = path.join(__dirname, '..', '..', 'tests', 'fixtures', 'match-scripts.json');

describe('match scripts', () => {
  it('plays every shared script as written', () => {
    const { MatchRoom, TickType } = require('../src/matchRoom');
    const { scripts } = JSON.parse(fs.readFileSync(SCRIPTS, 'utf8'));
    assert.ok(scripts.length > 0);
    for (const script of scripts) {
      const room = new MatchRoom({ id: 'script', matchName: 'match_2_1', entrance: 0, players: [{}, {}] });
      script.steps.forEach((step, n) => {
        const where = `${script.name}, step ${n + 1}`;
        let tickType = TickType.TIME_OUT;
        let data = {};
        if (step.move) {
          tickType = TickType.MOVE;
          data = { cell: step.move };
        } else if (step.wall) {
          tickType = TickType.ADD_WALL;
          data = { cell: { x: step.wall.x, y: step.wall.y }, wallType: step.wall.type };
        }
        const side = step.timeOut ? room.side() : step.side;
        const why = room.refusal(tickType, side, data);
        assert.equal(why || 'none', step.refused || 'none', where);
        if (!why) room.apply({ tickNumber: room.tickNumber + 1, tickType, data });
        const then = step.then || {};
        if ('turn' in then) assert.equal(room.side(), then.turn, `${where}: turn`);
        if ('tickNumber' in then) assert.equal(room.tickNumber, then.tickNumber, `${where}: tick number`);
        if ('wallsLeft' in then) assert.deepEqual(room.walls.map((w) => 10 - w), then.wallsLeft, `${where}: walls`);
        if ('misses' in then) assert.deepEqual(room.misses, then.misses, `${where}: misses`);
        if ('winner' in then) {
          const onBoard = room.winnerOnBoard();
          const timedOut = room.timedOutSide();
          const winner = onBoard >= 0 ? onBoard : timedOut >= 0 ? 1 - timedOut : null;
          assert.equal(winner, then.winner, `${where}: winner`);
        }
      });
    }
  });
});
