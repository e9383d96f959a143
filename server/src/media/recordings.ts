// Voice recordings on disk, under random 128-bit names in <data folder>/audio. Each player may store
// QUILLOP_UPLOADS_PER_MINUTE of them a minute and hold QUILLOP_UPLOAD_QUOTA_MIB at once; each is
// kept QUILLOP_RECORDING_HOURS (a voice message matters for the match it was sent in) and then
// removed, file first and row after, so a stop in between leaves a row the next sweep removes.
import { type FileHandle, mkdir, open, unlink, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { ApiError, ErrorCode } from '../api/errors.js';
import { newHexName } from '../auth/secrets.js';
import type { ServerContext } from '../context.js';

const MINUTE_MS = 60_000;
/** Rows removed per sweep step, so a large backlog never holds the store for long. */
const SWEEP_BATCH = 500;

export function audioFolder(ctx: ServerContext): string {
  return path.join(ctx.settings.dataDir, 'audio');
}

function fileOf(ctx: ServerContext, name: string): string {
  return path.join(audioFolder(ctx), `${name}.wav`);
}

/** Recordings made before this time are no longer kept. */
function keptSince(ctx: ServerContext): number {
  return ctx.now() - ctx.settings.recordingHours * 3_600_000;
}

/** Stores a checked recording for the player; its name, or a 429 when over the rate or the quota. */
export async function storeRecording(ctx: ServerContext, accountId: number, data: Buffer): Promise<string> {
  const s = ctx.settings;
  const name = newHexName();
  const result = await ctx.store.recordUpload(name, accountId, data.length, ctx.now(), {
    perWindow: s.uploadsPerMinute,
    windowMs: MINUTE_MS,
    quotaBytes: s.uploadQuotaMib * 1024 * 1024,
    keptSince: keptSince(ctx),
  });
  if (result === 'rate') {
    throw new ApiError(429, ErrorCode.INTERNAL_ERROR, 'Too many recordings in a minute, try again later');
  }
  if (result === 'quota') {
    throw new ApiError(429, ErrorCode.INTERNAL_ERROR, 'Too many recordings kept, try again later');
  }
  try {
    await mkdir(audioFolder(ctx), { recursive: true });
    await writeFile(fileOf(ctx, name), data, { flag: 'wx' });
  } catch (err) {
    await ctx.store.deleteUploads([name]);
    throw err;
  }
  await sweepRecordings(ctx).catch((err: Error) => ctx.log.error(`removing old recordings failed: ${err.message}`));
  return name;
}

/** Whether the named recording is stored and still kept. */
export async function recordingKept(ctx: ServerContext, name: string): Promise<boolean> {
  const upload = await ctx.store.findUpload(name);
  return upload !== null && upload.createdAt >= keptSince(ctx);
}

/** The recording's open file, or null when it is not kept (or its file is gone). */
export async function openRecording(ctx: ServerContext, name: string): Promise<FileHandle | null> {
  if (!(await recordingKept(ctx, name))) return null;
  try {
    return await open(fileOf(ctx, name), 'r');
  } catch (err) {
    if ((err as NodeJS.ErrnoException).code === 'ENOENT') return null;
    throw err;
  }
}

/** Removes the recordings older than their keeping time; how many. */
export async function sweepRecordings(ctx: ServerContext): Promise<number> {
  let removed = 0;
  for (;;) {
    const names = await ctx.store.uploadsBefore(keptSince(ctx), SWEEP_BATCH);
    if (names.length === 0) return removed;
    for (const name of names) {
      await unlink(fileOf(ctx, name)).catch((err: NodeJS.ErrnoException) => {
        if (err.code !== 'ENOENT') throw err;
      });
    }
    await ctx.store.deleteUploads(names);
    removed += names.length;
  }
}
