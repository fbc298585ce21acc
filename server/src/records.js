'use strict';
// Database rows to the JSON records the client reads, members in the client's order.
const catalog = require('./catalog');
const { INT32_MAX } = require('./validate');

// Counters as the client reads them: a signed 32-bit integer.
const int32 = (n) => Math.min(n, INT32_MAX);

function adState(user, nowSeconds) {
  // A renewal time in the past means the slots are open again.
  const running = user.ad_renew_at !== null && nowSeconds < user.ad_renew_at;
  const claimed = running ? user.ad_claimed : 0;
  return { claimed, renewAt: running ? user.ad_renew_at : null };
}

function freeCoinVideoList(user, nowSeconds) {
  const { claimed, renewAt } = adState(user, nowSeconds);
  return {
    freeCoinVideos: catalog.AD_REWARDS.map((amount, i) => ({ isClaim: i < claimed, amount })),
    // Negative while the slots are open, which also lights the shop badge.
    remainingTime: renewAt === null ? -1 : renewAt - nowSeconds,
  };
}

async function userRecord(store, user, nowSeconds) {
  const [userAssets, userFriends, avatarItems] = await Promise.all([
    store.userAssets(user.id), store.friendsOf(user.id), store.userAvatars(user.id),
  ]);
  return {
    ID: user.id,
    deviceId: user.device_id,
    name: user.name,
    gold: int32(user.gold),
    trophy: int32(user.trophy),
    win: int32(user.win),
    lose: int32(user.lose),
    xp: int32(user.xp),
    tag: user.tag,
    userAssets,
    freeCoinVideoList: freeCoinVideoList(user, nowSeconds),
    userFriends,
    avatarItems,
    pieceId: user.piece_id,
    wallId: user.wall_id,
    avatarId: 0,
    // Wheel spins bought and not yet spun: the wheel offers them whatever its countdown says.
    paidSpins: user.wheel_credits,
  };
}

// Another player's record; `shownDeviceId` is the pseudonym the viewer knows that player by.
async function userInfoRecord(store, user, shownDeviceId) {
  return {
    ID: user.id,
    deviceId: shownDeviceId,
    name: user.name,
    gold: int32(user.gold),
    trophy: int32(user.trophy),
    win: int32(user.win),
    lose: int32(user.lose),
    xp: int32(user.xp),
    tag: user.tag,
    pieceId: user.piece_id,
    wallId: user.wall_id,
    avatarItems: await store.userAvatars(user.id),
  };
}

function matchRecord(m) {
  return {
    matchName: m.name, entrance: m.entrance, winGold: m.win_gold, loseGold: m.lose_gold,
    winXp: m.win_xp, loseXp: m.lose_xp,
  };
}

function assetRecord(a) {
  return { ID: a.id, assetType: a.asset_type, price: a.price, name: a.name };
}

// The countdown of a timed offer: negative once it can be claimed (never claimed: -1).
function countdown(availableAt, nowSeconds) {
  if (availableAt === null) return { hasPurchased: false, remainingTime: -1 };
  const remaining = availableAt - nowSeconds;
  return { hasPurchased: remaining > 0, remainingTime: remaining };
}

function shopCoinRecord(coin, user, nowSeconds) {
  let state = { hasPurchased: false, remainingTime: 0 };
  if (user && coin.shop_type === catalog.ShopType.FREE) state = countdown(user.free_coin_at, nowSeconds);
  if (user && coin.shop_type === catalog.ShopType.FORTUNE) state = countdown(user.wheel_at, nowSeconds);
  return {
    name: coin.name, amount: coin.amount, price: coin.price,
    hasPurchased: state.hasPurchased, remainingTime: state.remainingTime, shopType: coin.shop_type,
  };
}

// A stored match as one of its players sees it: `alias` turns each device id into the form that
// player may see, in the two player members and in every tick alike, so a replay finds its pawns;
// `avatarsOf` gives what a player (by device id) wears, for the replay's portraits.
function logRecord(row, alias, avatarsOf) {
  const ticks = JSON.parse(row.data).map((t) => ({ ...t, data: { ...t.data, deviceId: alias(t.data.deviceId) } }));
  return {
    ID: row.id,
    playerOneDeviceId: alias(row.p1_device),
    playerTwoDeviceId: alias(row.p2_device),
    playerOneName: row.p1_name,
    playerTwoName: row.p2_name,
    playerOneWinState: row.p1_win_state,
    data: ticks,
    playerOnePieceId: row.p1_piece,
    playerTwoPieceId: row.p2_piece,
    playerOneWallId: row.p1_wall,
    playerTwoWallId: row.p2_wall,
    matchName: row.match_name,
    playerOneAvatars: avatarsOf(row.p1_device),
    playerTwoAvatars: avatarsOf(row.p2_device),
  };
}

module.exports = {
  int32, adState, freeCoinVideoList, userRecord, userInfoRecord, matchRecord, assetRecord, shopCoinRecord, logRecord,
};
