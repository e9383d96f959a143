// Receipts of the app store and reward tokens of the ads service. Each is a line of text that the
// outside service signs with its own Ed25519 key when a purchase completes or a rewarded video has
// been watched to the end; the game hands it on with its coin change, and this server, which holds
// only the service's public key, checks it before it credits anything:
//
//   receipt      = "<order id>.<product id>.<user id>.<unix seconds>.<signature>"
//                  signed text "receipt:<order id>:<product id>:<user id>:<unix seconds>"
//   reward token = "<token id>.<placement>.<coins>.<user id>.<unix seconds>.<signature>"
//                  signed text "reward:<token id>:<placement>:<coins>:<user id>:<unix seconds>"
//
// Ids are 32 lower-case hex digits, product ids and placements 1 to 64 of "A-Z a-z 0-9 _", the
// signature 128 lower-case hex digits (64 bytes). That a receipt or token is unused is the store's
// business (one row per redeemed id), not this module's.
import { type KeyObject, createHash, createPrivateKey, createPublicKey, sign, verify } from 'node:crypto';

/** The seed texts of the development keys, which both sides derive (SHA-256 of the text). */
export const DEVELOPMENT_STORE_KEY_NAME = 'quillop-local-development-store-key';
export const DEVELOPMENT_ADS_KEY_NAME = 'quillop-local-development-ads-key';

const PKCS8_ED25519_PREFIX = Buffer.from('302e020100300506032b657004220420', 'hex');
const SPKI_ED25519_PREFIX = Buffer.from('302a300506032b6570032100', 'hex');

/** The private key whose 32-byte seed is `seed`. */
export function privateKeyFromSeed(seed: Buffer): KeyObject {
  return createPrivateKey({ key: Buffer.concat([PKCS8_ED25519_PREFIX, seed]), format: 'der', type: 'pkcs8' });
}

/** The public key of 32 raw bytes (as a service publishes it, in hex). */
export function publicKeyFromRaw(raw: Buffer): KeyObject {
  return createPublicKey({ key: Buffer.concat([SPKI_ED25519_PREFIX, raw]), format: 'der', type: 'spki' });
}

export function rawPublicKey(key: KeyObject): Buffer {
  const pub = key.type === 'public' ? key : createPublicKey(key);
  return (pub.export({ format: 'der', type: 'spki' }) as Buffer).subarray(SPKI_ED25519_PREFIX.length);
}

/** The development key pair of a seed text: accepted only while the server listens on loopback. */
export function developmentKeyPair(name: string): { privateKey: KeyObject; publicKey: KeyObject } {
  const privateKey = privateKeyFromSeed(createHash('sha256').update(name, 'utf8').digest());
  return { privateKey, publicKey: createPublicKey(privateKey) };
}

export interface Receipt {
  orderId: string;
  productId: string;
  userId: number;
  /** Unix seconds of the purchase. */
  issuedAt: number;
}

export interface RewardToken {
  tokenId: string;
  placement: string;
  coins: number;
  userId: number;
  issuedAt: number;
}

const ID = '[0-9a-f]{32}';
const NAME = '[A-Za-z0-9_]{1,64}';
const NUMBER = '[1-9][0-9]{0,15}';
const SECONDS = '[0-9]{1,12}';
const SIGNATURE = '[0-9a-f]{128}';
const RECEIPT = new RegExp(`^(${ID})\\.(${NAME})\\.(${NUMBER})\\.(${SECONDS})\\.(${SIGNATURE})$`);
const REWARD = new RegExp(`^(${ID})\\.(${NAME})\\.(${NUMBER})\\.(${NUMBER})\\.(${SECONDS})\\.(${SIGNATURE})$`);

const receiptText = (r: Receipt) => `receipt:${r.orderId}:${r.productId}:${r.userId}:${r.issuedAt}`;
const rewardText = (t: RewardToken) => `reward:${t.tokenId}:${t.placement}:${t.coins}:${t.userId}:${t.issuedAt}`;

function signed(text: string, key: KeyObject): string {
  return sign(null, Buffer.from(text, 'utf8'), key).toString('hex');
}

function verified(text: string, signature: string, key: KeyObject): boolean {
  try {
    return verify(null, Buffer.from(text, 'utf8'), key, Buffer.from(signature, 'hex'));
  } catch {
    return false;
  }
}

export function signReceipt(receipt: Receipt, privateKey: KeyObject): string {
  return `${receipt.orderId}.${receipt.productId}.${receipt.userId}.${receipt.issuedAt}.${signed(receiptText(receipt), privateKey)}`;
}

export function signRewardToken(token: RewardToken, privateKey: KeyObject): string {
  const { tokenId, placement, coins, userId, issuedAt } = token;
  return `${tokenId}.${placement}.${coins}.${userId}.${issuedAt}.${signed(rewardText(token), privateKey)}`;
}

/** The receipt, when the text is well formed and signed by the key's owner; null otherwise. */
export function readReceipt(text: string, publicKey: KeyObject): Receipt | null {
  const m = RECEIPT.exec(text);
  if (m === null) return null;
  const receipt = { orderId: m[1]!, productId: m[2]!, userId: Number(m[3]), issuedAt: Number(m[4]) };
  return verified(receiptText(receipt), m[5]!, publicKey) ? receipt : null;
}

export function readRewardToken(text: string, publicKey: KeyObject): RewardToken | null {
  const m = REWARD.exec(text);
  if (m === null) return null;
  const token = { tokenId: m[1]!, placement: m[2]!, coins: Number(m[3]), userId: Number(m[4]), issuedAt: Number(m[5]) };
  return verified(rewardText(token), m[6]!, publicKey) ? token : null;
}
