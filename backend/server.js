// The game's backend: the Parse-compatible server over HTTPS on one PostgreSQL database.
//
// Started by scripts/backend.sh with QS_BACKEND_CONFIG naming a private (0600) JSON file:
//   { "appId", "clientKey", "masterKey", "databaseURI", "host", "port", "tlsKey", "tlsCert",
//     "logsFolder", "stateFile", "testFaults" }
// Each secret may come from the environment instead (QS_APP_ID, QS_CLIENT_KEY, QS_MASTER_KEY,
// QS_DATABASE_URI), so a deployment never has to write them into a file it ships.
// Once it listens it writes stateFile ({"pid", "port"}) so the script knows node's own PID
// and the port it got (port 0 asks the system for a free one, as does a port that is taken).
'use strict';

const fs = require('fs');
const https = require('https');
const path = require('path');
const express = require('express');
const { ParseServer } = require('parse-server');
const Config = require('parse-server/lib/Config');
const schema = require('./schema');
const faults = require('./faults');

function readConfig() {
  const file = process.env.QS_BACKEND_CONFIG;
  const config = file ? JSON.parse(fs.readFileSync(file, 'utf8')) : {};
  const fromEnv = { appId: 'QS_APP_ID', clientKey: 'QS_CLIENT_KEY', masterKey: 'QS_MASTER_KEY',
    databaseURI: 'QS_DATABASE_URI' };
  for (const [key, name] of Object.entries(fromEnv)) {
    if (process.env[name]) config[key] = process.env[name];
  }
  for (const key of ['appId', 'clientKey', 'masterKey', 'databaseURI', 'tlsKey', 'tlsCert']) {
    if (!config[key]) throw new Error(`backend configuration: "${key}" is missing`);
  }
  config.host = config.host || '127.0.0.1';
  config.port = Number(config.port || 0);
  return config;
}

async function main() {
  const config = readConfig();
  const app = express();
  app.disable('x-powered-by');
  const server = https.createServer(
    { key: fs.readFileSync(config.tlsKey), cert: fs.readFileSync(config.tlsCert) }, app);
  const listen = (port) => new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, config.host, () => {
      server.removeListener('error', reject);
      resolve();
    });
  });
  try {
    await listen(config.port);
  } catch (error) {
    // The port of the last run is taken: any free one will do (clients read online.json).
    if (error.code !== 'EADDRINUSE' || config.port === 0) throw error;
    await listen(0);
  }
  const port = server.address().port;
  const hostForUrl = config.host.includes(':') ? `[${config.host}]` : config.host;

  const parse = new ParseServer({
    appId: config.appId,
    clientKey: config.clientKey,
    masterKey: config.masterKey,
    databaseURI: config.databaseURI,
    serverURL: `https://${hostForUrl}:${port}/parse`,
    cloud: path.join(__dirname, 'cloud', 'main.js'),
    // Users are readable by everyone so the tables can show nicknames, dock names and
    // countries; the user name (the hashed device id) and e-mail stay hidden from others.
    enforcePrivateUsers: false,
    protectedFields: { _User: { '*': ['username', 'email', 'authData'] } },
    schema: schema.options,
    allowClientClassCreation: false,
    enableAnonymousUsers: false,
    // The game asks for no more than one table page at a time.
    maxLimit: 1000,
    protectedFieldsOwnerExempt: true,
    // Cloud code checks the record's player, so it sees whole objects; save replies follow
    // the same rules as queries.
    protectedFieldsTriggerExempt: true,
    protectedFieldsSaveResponseExempt: false,
    readOnlyMasterKeyIps: ['127.0.0.1', '::1'],
    allowAggregationForReadOnlyMasterKey: false,
    fileUpload: { allowedFileUrlDomains: [] },
    pages: { encodePageParamHeaders: true },
    installation: { duplicateDeviceTokenActionEnforceAuth: true },
    requestComplexity: { includeDepth: 10, includeCount: 100, subqueryDepth: 10, queryDepth: 10,
      graphQLDepth: 20, graphQLFields: 200, batchRequestLimit: 100 },
    logLevel: process.env.QS_BACKEND_LOG_LEVEL || 'warn',
    logsFolder: config.logsFolder || null,
    mountGraphQL: false,
    // The browser build talks to the server from a page: the browser asks first (a CORS
    // preflight) whether each header the game sends may go, and the client key is not among
    // the server's default ones.
    allowHeaders: ['X-Parse-Client-Key'],
  });
  await parse.start();
  if (config.testFaults) app.use('/parse', faults.middleware(config.masterKey));
  // Building the app also routes cloud code's own queries straight into the server.
  app.use('/parse', parse.app);
  await schema.ensureDatabase(Config.get(config.appId));

  if (config.stateFile) {
    const temp = `${config.stateFile}.tmp`;
    fs.writeFileSync(temp, JSON.stringify({ pid: process.pid, port }), { mode: 0o600 });
    fs.renameSync(temp, config.stateFile);
  }
  console.log(`backend: listening on https://${hostForUrl}:${port}/parse (pid ${process.pid})`);

  const stop = () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
    setTimeout(() => process.exit(0), 3000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch((error) => {
  console.error(`backend: cannot start: ${error && error.stack ? error.stack : error}`);
  process.exit(1);
});
