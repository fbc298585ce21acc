'use strict';
// The server's computer rival against the game's own robot: the positions and draws of
// tests/fixtures/robot-positions.json, which the game's robot tests read too.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const robot = require('../src/robot');

const FIXTURE = path.join(__dirname, '..', '..', 'tests', 'fixtures', 'robot-positions.json');

describe('computer rival', () => {
  it('chooses what the game\'s robot chooses from every shared position and its draws, using the same draws', () => {
    const { positions } = JSON.parse(fs.readFileSync(FIXTURE, 'utf8'));
    assert.ok(positions.length > 0);
    for (const p of positions) {
      let used = 0;
      const choice = robot.think(p, p.botLevel, (lo, hi) => {
        const v = p.draws[used];
        used += 1;
        assert.ok(v >= lo && v < hi, `${p.name}: draw ${used} asked for [${lo}, ${hi})`);
        return v;
      });
      assert.equal(used, p.drawsUsed, p.name);
      assert.deepEqual(choice, p.expect, p.name);
    }
  });

  it('takes its level from its human rival\'s record', () => {
    const cases = [
      [{ xp: 99, win: 9, lose: 0 }, 45],
      [{ xp: 100, win: 3, lose: 2 }, 100],
      [{ xp: 100, win: 2, lose: 2 }, 50],
    ];
    for (const [record, level] of cases) assert.equal(robot.botLevel(record), level, JSON.stringify(record));
  });
});
