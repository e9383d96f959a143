// Checks an uploaded voice message before it is stored: a RIFF WAVE file of 16-bit PCM whose chunks
// fit the file exactly, and no longer than a recording can be. Anything else is refused, so the server
// only ever serves back real voice messages.

export const MAX_WAV_BYTES = 1024 * 1024;
/** The game records 5 seconds; half a second more is allowed for other recorders' rounding. */
export const MAX_RECORDING_SECONDS = 5.5;

export interface WavInfo {
  channels: number;
  sampleRate: number;
  dataBytes: number;
}

export type WavCheck = { ok: true; info: WavInfo } | { ok: false; reason: string };

export function checkWav(file: Buffer): WavCheck {
  if (file.length > MAX_WAV_BYTES) return { ok: false, reason: 'file larger than 1 MiB' };
  if (file.length < 44) return { ok: false, reason: 'file shorter than a WAV header' };
  if (file.toString('latin1', 0, 4) !== 'RIFF' || file.toString('latin1', 8, 12) !== 'WAVE') {
    return { ok: false, reason: 'not a RIFF WAVE file' };
  }
  if (file.readUInt32LE(4) + 8 !== file.length) return { ok: false, reason: 'RIFF size does not match the file' };

  let format: { channels: number; sampleRate: number; blockAlign: number } | null = null;
  let dataBytes: number | null = null;
  let at = 12;
  while (at + 8 <= file.length) {
    const id = file.toString('latin1', at, at + 4);
    const size = file.readUInt32LE(at + 4);
    const body = at + 8;
    if (body + size > file.length) return { ok: false, reason: `chunk "${id}" runs past the end of the file` };
    if (id === 'fmt ') {
      if (size < 16) return { ok: false, reason: 'format chunk too short' };
      const audioFormat = file.readUInt16LE(body);
      const channels = file.readUInt16LE(body + 2);
      const sampleRate = file.readUInt32LE(body + 4);
      const byteRate = file.readUInt32LE(body + 8);
      const blockAlign = file.readUInt16LE(body + 12);
      const bits = file.readUInt16LE(body + 14);
      if (audioFormat !== 1 || bits !== 16) return { ok: false, reason: 'not 16-bit PCM' };
      if (channels < 1 || channels > 2) return { ok: false, reason: 'not mono or stereo' };
      if (sampleRate < 8000 || sampleRate > 96000) return { ok: false, reason: 'sample rate out of range' };
      if (blockAlign !== channels * 2 || byteRate !== sampleRate * blockAlign) {
        return { ok: false, reason: 'format chunk is inconsistent' };
      }
      format = { channels, sampleRate, blockAlign };
    } else if (id === 'data') {
      if (format === null) return { ok: false, reason: 'data chunk before the format chunk' };
      if (size % format.blockAlign !== 0) return { ok: false, reason: 'data chunk holds a partial frame' };
      dataBytes = size;
    }
    at = body + size + (size % 2);
  }
  if (at !== file.length) return { ok: false, reason: 'trailing bytes after the last chunk' };
  if (format === null || dataBytes === null) return { ok: false, reason: 'format or data chunk missing' };
  if (dataBytes / (format.sampleRate * format.blockAlign) > MAX_RECORDING_SECONDS) {
    return { ok: false, reason: `longer than ${MAX_RECORDING_SECONDS} seconds` };
  }
  return { ok: true, info: { channels: format.channels, sampleRate: format.sampleRate, dataBytes } };
}
