// Experience and the leaderboard week, the rules the server applies and server/README.md describes.

/** Experience points for each finished match. */
export const XP_FOR = {
  aiWin: 20,
  aiLoss: 5,
  onlineWin: 50,
  onlineLoss: 10,
} as const;

/** Points needed to climb from level L to L + 1. */
export function pointsForNextLevel(level: number): number {
  return 100 * level;
}

export interface XpStanding {
  level: number;
  /** Share of the way from the current level to the next, 0 up to (not including) 1. */
  progress: number;
}

export function xpStanding(totalPoints: number): XpStanding {
  let level = 1;
  let left = Math.max(0, Math.floor(totalPoints));
  while (left >= pointsForNextLevel(level)) {
    left -= pointsForNextLevel(level);
    level += 1;
  }
  return { level, progress: left / pointsForNextLevel(level) };
}

/** Progress as the game shows it on its bar: a decimal fraction with two places, never rounded up to 1. */
export function progressText(progress: number): string {
  return (Math.floor(progress * 100) / 100).toFixed(2);
}

const DAY_MS = 86_400_000;

/** The leaderboard week runs from Monday 00:00 UTC to the next Monday 00:00 UTC. */
export function weekStart(nowMs: number): number {
  const day = Math.floor(nowMs / DAY_MS);
  // 1 January 1970 was a Thursday: day 0 is weekday 3 when Monday is 0.
  const weekday = (day + 3) % 7;
  return (day - weekday) * DAY_MS;
}

/** Whole days left in the week after today: 6 on a Monday, 0 on a Sunday. */
export function remainingWeekDays(nowMs: number): number {
  const weekday = (Math.floor(nowMs / DAY_MS) + 3) % 7;
  return 6 - weekday;
}
