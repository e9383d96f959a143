// The page behind a password-reset link: the form (GET) and the new password it posts back (POST,
// counted against the address like the other credential calls).
import type { FastifyPluginAsync } from 'fastify';
import { resetPassword, resetPasswordPage as pageHtml } from './accountCalls.js';

export const passwordResetPage: FastifyPluginAsync = async (app) => {
  app.get('/api/password/reset', async (request, reply) => {
    const token = (request.query as Record<string, unknown>).token;
    return reply
      .type('text/html; charset=utf-8')
      .header('content-security-policy', "default-src 'none'; form-action 'self'")
      .header('referrer-policy', 'no-referrer')
      .send(pageHtml(token));
  });
  app.post('/api/password/reset', async (request, reply) => {
    await app.limitCredentials(request, reply);
    return resetPassword(app.context, request);
  });
};
