// Fault injection for the online tests only (scripts/backend.sh start --test-faults): the next
// requests are answered slowly, with a broken body, or with a server error, so the game's
// client meets these faults from the real server. POST /parse/__faults with the master key:
//   {"mode": "slow" | "malformed" | "status", "count": 1, "delayMs": 3000, "status": 503}
'use strict';

const crypto = require('crypto');
const express = require('express');

function sameSecret(a, b) {
  const x = Buffer.from(String(a || ''));
  const y = Buffer.from(String(b || ''));
  return x.length === y.length && crypto.timingSafeEqual(x, y);
}

function middleware(masterKey) {
  let plan = { mode: 'none', count: 0 };
  const router = express.Router();
  router.post('/__faults', express.json(), (req, res) => {
    if (!sameSecret(req.get('X-Parse-Master-Key'), masterKey)) return res.status(403).json({ error: 'unauthorized' });
    const body = req.body || {};
    plan = {
      mode: String(body.mode || 'none'),
      count: Number(body.count || 1),
      delayMs: Number(body.delayMs || 3000),
      status: Number(body.status || 503),
    };
    return res.json({ ok: true });
  });
  router.use((req, res, next) => {
    if (plan.count <= 0 || req.path === '/health') return next();
    plan.count -= 1;
    switch (plan.mode) {
      case 'slow': return setTimeout(next, plan.delayMs);
      case 'malformed': return res.status(200).type('application/json').send('{"results":[{"objectId":');
      case 'status': return res.status(plan.status).type('text/html').send('<html><body>Service Unavailable</body></html>');
      default: return next();
    }
  });
  return router;
}

module.exports = { middleware };
