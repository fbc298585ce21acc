'use strict';
// The computer rival's turns. The server draws the robot's random numbers itself and works out its
// action the moment the turn passes to it; the human's device, which runs the same robot, is sent
// the draws ("robotDraws") so that it arrives at the same action. The device's action in the robot's
// name is taken only when it is exactly that one; when none comes within robotSeconds (or before the
// turn would run out), the server plays it. So a device playing the robot's side can neither help
// its human win nor make the robot miss its turns.
const crypto = require('crypto');
const catalog = require('./catalog');
const robot = require('./robot');
const { TickType } = require('./matchRoom');
const { ROBOT_ID } = require('./pseudonyms');

// The robot's level for a room stored before rooms kept one.
const DEFAULT_LEVEL = 50;

const wallNameOf = (wallId) => {
  const asset = catalog.ASSETS.find((a) => a.ID === wallId);
  return asset ? asset.name : '';
};

// The board as the robot reads it.
function positionOf(room) {
  const walls = [...room.board.walls].map((k) => {
    const [type, x, y] = k.split(':').map(Number);
    return { x, y, type };
  });
  return { pawns: room.board.pawns, walls, wallCounts: room.walls, robotPawn: room.side() };
}

// The tick body of the robot's choice, as the device would write it.
function bodyOf(choice, bot) {
  const cell = { x: choice.cell.x, y: choice.cell.y };
  if (choice.tickType === robot.TickType.MOVE) return { cell, deviceId: ROBOT_ID };
  return { cell, deviceId: ROBOT_ID, wallName: wallNameOf(bot.wallId), wallType: choice.wallType };
}

class RobotTurns {
  // play(room, tickType, body): puts the robot's action on the board as the next tick.
  constructor({ robotSeconds, log, play }) {
    this.robotMs = robotSeconds * 1000;
    this.log = log;
    this.play = play;
  }

  // Called whenever a tick has been applied: plans the robot's turn when the turn is now its own.
  turnPassed(room) {
    this.forget(room);
    const side = room.side();
    const bot = room.players[side];
    if (!bot.isBot || room.result || room.winnerOnBoard() >= 0) return;
    const draws = [];
    const draw = (lo, hi) => {
      const v = crypto.randomInt(lo, hi);
      draws.push(v);
      return v;
    };
    const level = Number.isInteger(bot.botLevel) ? bot.botLevel : DEFAULT_LEVEL;
    const choice = robot.think(positionOf(room), level, draw);
    room.robotPlan = {
      tickNumber: room.tickNumber, draws, tickType: choice ? choice.tickType : null, body: choice && bodyOf(choice, bot),
    };
    room.robotTimer = setTimeout(() => this.act(room), this.robotMs);
  }

  // The draws of the planned turn, as the device is sent them; null when the robot is not to move.
  draws(room) {
    const plan = room.robotPlan;
    return plan ? { roomName: room.id, tickNumber: plan.tickNumber, draws: plan.draws } : null;
  }

  // Whether an action a device sent in the robot's name is the one the robot plays now.
  accepts(room, tickType, body) {
    const plan = room.robotPlan;
    if (!plan || plan.tickType !== tickType) return false;
    const want = plan.body;
    return want.cell.x === body.cell.x && want.cell.y === body.cell.y
      && (tickType === TickType.MOVE || want.wallType === body.wallType);
  }

  // Plays the planned turn now; a robot with nothing to play lets its turn run out.
  act(room) {
    const plan = room.robotPlan;
    this.forget(room);
    if (!plan || room.result) return false;
    if (!plan.body) {
      this.log(`computer rival in ${room.id} has nothing to play`);
      return false;
    }
    this.play(room, plan.tickType, plan.body);
    return true;
  }

  forget(room) {
    clearTimeout(room.robotTimer);
    room.robotTimer = null;
    room.robotPlan = null;
  }
}

module.exports = { RobotTurns };
