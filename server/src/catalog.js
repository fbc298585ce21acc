'use strict';
// What a fresh database is seeded with. Prices of gold packs are in the local currency,
// everything else in gold.

const AssetType = { PIECE: 0, WALL: 1, AVATAR: 2 };
const ShopType = { FREE: 0, FORTUNE: 1, DEFAULT: 2 };
const InboxType = { DEFAULT: 0, URL: 1, FRIEND_REQUEST: 2 };
const WinState = { WIN: 0, LOSE: 1, DRAW: 2 };
const AvatarContentType = {
  HAIR: 0, EYEBROW: 1, NOSE: 2, BEARD: 3, LIPS: 4, SHIRT: 5, HAT: 6, GLASSES: 7, BODY: 8, PUPIL: 9, EYE: 10,
};

const FREE_COIN_NAME = 'free_coin';
// Gold of the four wheel sectors; the wheel's client draws one of these and reports it.
const WHEEL_PRIZES = [100, 250, 50, 500];
// Gold of each rewarded-advert slot, in display order.
const AD_REWARDS = [50, 100, 150];
const START_GOLD = 1000;
const WIN_TROPHIES = 10;

const MATCHES = [
  { matchName: 'friend', entrance: 0, winGold: 0, loseGold: 0, winXp: 30, loseXp: 10 },
  { matchName: 'match_2_1', entrance: 100, winGold: 200, loseGold: 0, winXp: 50, loseXp: 15 },
  { matchName: 'match_2_2', entrance: 500, winGold: 1000, loseGold: 50, winXp: 120, loseXp: 40 },
  { matchName: 'match_2_3', entrance: 2000, winGold: 4000, loseGold: 200, winXp: 300, loseXp: 100 },
];

function shopCoins(packagePrefix) {
  return [
    { name: FREE_COIN_NAME, amount: 100, price: 0, shopType: ShopType.FREE },
    { name: `${packagePrefix}.fortuneWheel`, amount: 0, price: 3000, shopType: ShopType.FORTUNE },
    { name: `${packagePrefix}.goldpack1`, amount: 1000, price: 5000, shopType: ShopType.DEFAULT },
    { name: `${packagePrefix}.goldpack2`, amount: 2500, price: 10000, shopType: ShopType.DEFAULT },
    { name: `${packagePrefix}.goldpack3`, amount: 6000, price: 20000, shopType: ShopType.DEFAULT },
    { name: `${packagePrefix}.goldpack4`, amount: 15000, price: 45000, shopType: ShopType.DEFAULT },
  ];
}

const DEFAULT_PIECE_ID = 1;
const DEFAULT_WALL_ID = 11;
const ASSETS = [
  { ID: DEFAULT_PIECE_ID, assetType: AssetType.PIECE, price: 0, name: 'Mohre-Idle' },
  { ID: 2, assetType: AssetType.PIECE, price: 500, name: 'Mohre-Gold' },
  { ID: 3, assetType: AssetType.PIECE, price: 1500, name: 'Mohre-Fire' },
  { ID: 4, assetType: AssetType.PIECE, price: 3000, name: 'Mohre-Ice' },
  { ID: DEFAULT_WALL_ID, assetType: AssetType.WALL, price: 0, name: 'Wall-IDle' },
  { ID: 12, assetType: AssetType.WALL, price: 400, name: 'Wall-Stone' },
  { ID: 13, assetType: AssetType.WALL, price: 1200, name: 'Wall-Wood' },
  { ID: 14, assetType: AssetType.WALL, price: 2500, name: 'Wall-Crystal' },
];

const HAIR_COLORS = [['black', '#1C1C1C'], ['brown', '#6B3E26'], ['blond', '#E3C16F'], ['red', '#A5352A']];
const SKIN_COLORS = [['light', '#F2D3B3'], ['tan', '#D9A066'], ['brown', '#8D5524']];
const CLOTH_COLORS = [['blue', '#2E5FA8'], ['green', '#3C8D40'], ['red', '#C0392B'], ['white', '#FFFFFF']];
const EYE_COLORS = [['dark', '#3B2A1A'], ['green', '#4E8A3E'], ['blue', '#3A6EA5']];

// Per content type: the category name (its icon), its colours and its items (name, price).
const AVATAR_CONTENTS = [
  { contentType: AvatarContentType.HAIR, name: 'Hair', colors: HAIR_COLORS,
    items: [['hair_01', 0], ['hair_02', 150], ['hair_03', 300], ['hair_04', 600]] },
  { contentType: AvatarContentType.EYEBROW, name: 'Eyebrow', colors: HAIR_COLORS,
    items: [['eyebrow_01', 0], ['eyebrow_02', 80], ['eyebrow_03', 160]] },
  { contentType: AvatarContentType.NOSE, name: 'Nose', colors: [],
    items: [['nose_01', 0], ['nose_02', 100], ['nose_03', 200]] },
  { contentType: AvatarContentType.BEARD, name: 'Beard', colors: HAIR_COLORS,
    items: [['beard_01', 200], ['beard_02', 400], ['beard_03', 800]] },
  { contentType: AvatarContentType.LIPS, name: 'Lips', colors: [['natural', '#C97B6B'], ['dark', '#8E4A49']],
    items: [['lips_01', 0], ['lips_02', 120], ['lips_03', 240]] },
  { contentType: AvatarContentType.SHIRT, name: 'Shirt', colors: CLOTH_COLORS,
    items: [['shirt_01', 0], ['shirt_02', 250], ['shirt_03', 500], ['shirt_04', 1000]] },
  { contentType: AvatarContentType.HAT, name: 'Hat', colors: CLOTH_COLORS,
    items: [['hat_01', 300], ['hat_02', 700], ['cap_01', 350]] },
  { contentType: AvatarContentType.GLASSES, name: 'Glasses', colors: [['black', '#000000'], ['gold', '#C9A227']],
    items: [['glasses_01', 200], ['glasses_02', 450]] },
  { contentType: AvatarContentType.BODY, name: 'Body', colors: SKIN_COLORS,
    items: [['body_01', 0], ['body_02', 0]] },
  { contentType: AvatarContentType.PUPIL, name: 'Pupil', colors: EYE_COLORS,
    items: [['pupil_01', 0], ['pupil_02', 100]] },
  { contentType: AvatarContentType.EYE, name: 'Eye', colors: [],
    items: [['eye_01', 0], ['eye_02', 120], ['eye_03', 240]] },
];

// What a new account wears: free items only, each with its colour (RRGGBB, no "#").
const STARTER_AVATAR = [
  { contentType: AvatarContentType.BODY, name: 'body_01', color: 'F2D3B3' },
  { contentType: AvatarContentType.EYE, name: 'eye_01', color: 'FFFFFF' },
  { contentType: AvatarContentType.PUPIL, name: 'pupil_01', color: '3B2A1A' },
  { contentType: AvatarContentType.EYEBROW, name: 'eyebrow_01', color: '1C1C1C' },
  { contentType: AvatarContentType.NOSE, name: 'nose_01', color: 'FFFFFF' },
  { contentType: AvatarContentType.LIPS, name: 'lips_01', color: 'C97B6B' },
  { contentType: AvatarContentType.HAIR, name: 'hair_01', color: '1C1C1C' },
  { contentType: AvatarContentType.SHIRT, name: 'shirt_01', color: '2E5FA8' },
];
// What the computer rival wears.
const botAvatars = () => STARTER_AVATAR.map((a) => ({ ID: 0, ...a, use: true }));

// Redeemable by every player once; ONESHOT only by the first player who redeems it.
const GIFT_CODES = [
  { code: 'WELCOME500', amount: 500, maxUses: null },
  { code: 'GOLD1000', amount: 1000, maxUses: null },
  { code: 'ONESHOT', amount: 250, maxUses: 1 },
];

const WELCOME_INBOX = [
  { title: 'welcome', message: 'Welcome to the game. Good luck!', url: null, inboxType: InboxType.DEFAULT },
  { title: 'news', message: 'Read the latest news', url: 'https://example.com/news', inboxType: InboxType.URL },
];

const BOT_NAMES = ['Sara', 'Reza', 'Mina', 'Omid', 'Neda', 'Kian'];

module.exports = {
  AssetType, ShopType, InboxType, WinState, AvatarContentType,
  FREE_COIN_NAME, WHEEL_PRIZES, AD_REWARDS, START_GOLD, WIN_TROPHIES,
  MATCHES, shopCoins, DEFAULT_PIECE_ID, DEFAULT_WALL_ID, ASSETS, AVATAR_CONTENTS, STARTER_AVATAR, botAvatars,
  GIFT_CODES, WELCOME_INBOX, BOT_NAMES,
};
