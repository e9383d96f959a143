// Reads the fields of a call, whichever way the form arrives (URL-encoded, multipart or JSON), and
// refuses anything that is not a single string of bounded length and of valid Unicode. A field the
// multipart parser had to cut is refused too, never taken shortened.
import type { FastifyRequest } from 'fastify';
import { ApiError, ErrorCode, badRequest } from './errors.js';

/** The largest form, whichever way it arrives; a multipart upload's file part is bounded on its own. */
export const FORM_BODY_LIMIT = 64 * 1024;
/** The most fields a form may have. */
export const MAX_FIELDS = 32;

const formTooLarge = () => new ApiError(413, ErrorCode.INTERNAL_ERROR, 'Request too large');

// A surrogate standing alone is no character: JSON can carry one, but it would reach the password hash
// as U+FFFD, so "\ud800" and "\udfff" would be one password.
const LONE_SURROGATE = /[\uD800-\uDFFF]/u;
// What the multipart parser makes of bytes that are not UTF-8.
const REPLACEMENT = '\uFFFD';

export interface FormFile {
  field: string;
  data: Buffer;
}

export class Form {
  constructor(
    private readonly fields: Map<string, string>,
    readonly file: FormFile | null = null,
  ) {}

  /** The field's text, or undefined when absent; refuses a text longer than `max` characters. */
  optional(name: string, max: number): string | undefined {
    const value = this.fields.get(name);
    if (value !== undefined && value.length > max) throw badRequest(`"${name}" is longer than ${max} characters`);
    return value;
  }

  /** Like optional, but an absent or blank field is refused. */
  required(name: string, max: number, status?: string): string {
    const value = this.optional(name, max);
    if (value === undefined || value.trim() === '') throw badRequest(`"${name}" is missing`, status);
    return value;
  }

  /**
   * A required e-mail or password: it must also have arrived as it was typed, so a replacement
   * character (the trace of bytes that were not UTF-8) is refused, as two different inputs would
   * otherwise be one credential.
   */
  credential(name: string, max: number, status: string): string {
    const value = this.required(name, max, status);
    if (value.includes(REPLACEMENT)) throw badRequest(`"${name}" is not valid Unicode text`, status);
    return value;
  }

  has(name: string): boolean {
    return this.fields.has(name);
  }

  /** A whole number in decimal, optionally signed, within the given range. */
  integer(name: string, min: number, max: number): number {
    const text = this.required(name, 20).trim();
    if (!/^[+-]?\d{1,16}$/.test(text)) throw badRequest(`"${name}" must be a whole number`);
    const value = Number(text);
    if (value < min || value > max) throw badRequest(`"${name}" must be from ${min} to ${max}`);
    return value;
  }
}

function checkedText(name: string, value: string): string {
  if (LONE_SURROGATE.test(value)) throw badRequest(`"${name}" is not valid Unicode text`);
  return value;
}

function fromObject(body: unknown): Map<string, string> {
  const fields = new Map<string, string>();
  if (body === undefined || body === null) return fields;
  if (typeof body !== 'object' || Array.isArray(body)) throw badRequest('the form must be a set of named fields');
  const entries = Object.entries(body as Record<string, unknown>);
  if (entries.length > MAX_FIELDS) throw badRequest('too many fields');
  for (const [name, value] of entries) {
    if (typeof value !== 'string') throw badRequest(`"${name}" must be a single text value`);
    fields.set(name, checkedText(name, value));
  }
  return fields;
}

/**
 * The call's form. `fileField` names the one file part a multipart call may carry; any other file
 * part is refused. The multipart parser is made with a field limit of the whole form's, and the
 * fields together must fit the form limit too.
 */
export async function readForm(request: FastifyRequest, fileField?: string): Promise<Form> {
  if (!request.isMultipart()) return new Form(fromObject(request.body));
  const fields = new Map<string, string>();
  let file: FormFile | null = null;
  let textBytes = 0;
  try {
    for await (const part of request.parts()) {
      if (part.type === 'file') {
        if (part.fieldname !== fileField || file !== null) {
          part.file.resume();
          throw badRequest(`unexpected file part "${part.fieldname}"`);
        }
        file = { field: part.fieldname, data: await part.toBuffer() };
      } else {
        if (part.valueTruncated || part.fieldnameTruncated) throw formTooLarge();
        if (typeof part.value !== 'string' || fields.has(part.fieldname))
          throw badRequest(`"${part.fieldname}" must be a single text value`);
        textBytes += Buffer.byteLength(part.fieldname) + Buffer.byteLength(part.value);
        if (textBytes > FORM_BODY_LIMIT) throw formTooLarge();
        fields.set(part.fieldname, checkedText(part.fieldname, part.value));
      }
    }
  } catch (err) {
    // The parser's own limits carry their status (413 and the like); a broken stream is the sender's fault.
    if (err instanceof ApiError || typeof (err as { statusCode?: unknown }).statusCode === 'number') throw err;
    throw badRequest('malformed multipart form');
  }
  return new Form(fields, file);
}
