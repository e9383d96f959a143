// An account row as both stores read it (the same columns in SQLite and PostgreSQL), and the
// columns each kind of result counts in.
import type { Account } from './Store.js';

export interface AccountRow {
  id: number;
  kind: Account['kind'];
  email: string | null;
  password_hash: string | null;
  name: string;
  first_name: string;
  last_name: string;
  avatar_key: string;
  coins: number;
  xp_points: number;
  ai_wins: number;
  ai_losses: number;
  online_wins: number;
  online_losses: number;
  mobile_no: string;
  created_at: number;
}

export function toAccount(row: AccountRow): Account {
  return {
    id: row.id,
    kind: row.kind,
    email: row.email,
    passwordHash: row.password_hash,
    name: row.name,
    firstName: row.first_name,
    lastName: row.last_name,
    avatarKey: row.avatar_key,
    coins: row.coins,
    xpPoints: row.xp_points,
    aiWins: row.ai_wins,
    aiLosses: row.ai_losses,
    onlineWins: row.online_wins,
    onlineLosses: row.online_losses,
    mobileNo: row.mobile_no,
    createdAt: row.created_at,
  };
}

export const RESULT_COLUMNS = {
  ai: { won: 'ai_wins', lost: 'ai_losses' },
  online: { won: 'online_wins', lost: 'online_losses' },
} as const;
