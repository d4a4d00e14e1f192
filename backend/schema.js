// The classes, fields, indexes and class-level permissions of the game's backend, and the
// pieces the schema option cannot express: the unique (player) index per score table and
// the role "player".
'use strict';

const SCORE_TABLES = ['GameScore', 'ExpertGameScore'];

// Everyone may read the tables; only logged-in players create or update records (the
// records' access lists, set in cloud code, keep each one to its owner); nobody deletes one
// and no client adds a field.
const scoreClass = (className) => ({
  className,
  fields: {
    player: { type: 'Pointer', targetClass: '_User', required: true },
    score: { type: 'Number', required: true },
  },
  indexes: {
    // The tables are read best first (index names are shared by all tables, hence the prefix).
    [`${className}_score`]: { score: 1 },
  },
  classLevelPermissions: {
    find: { '*': true },
    count: { '*': true },
    get: { '*': true },
    create: { requiresAuthentication: true },
    update: { requiresAuthentication: true },
    delete: {},
    addField: {},
    protectedFields: {},
  },
});

const userClass = {
  className: '_User',
  fields: {
    nickname: { type: 'String' },
    dockname: { type: 'String' },
    country: { type: 'String' },
    isGirl: { type: 'Boolean' },
  },
  indexes: {
    // The country table's sub-query selects the players of one country.
    _User_country: { country: 1 },
  },
  classLevelPermissions: {
    find: { '*': true },
    count: { '*': true },
    get: { '*': true },
    create: { '*': true },
    update: { '*': true },
    delete: {},
    addField: {},
    protectedFields: { '*': ['username', 'email', 'authData'] },
  },
};

const options = {
  definitions: [userClass, ...SCORE_TABLES.map(scoreClass)],
  lockSchemas: true,
  strict: true,
  deleteExtraFields: false,
  recreateModifiedFields: false,
  // The unique (player) indexes below are made outside the definitions.
  keepUnknownIndexes: true,
};

async function ensureDatabase(config) {
  const adapter = config.database.adapter;
  // One record per player and table, also for two first scores sent at the same moment:
  // the second insert fails in the database whatever the cloud code saw.
  for (const className of SCORE_TABLES) {
    await adapter.ensureUniqueness(className, null, ['player']);
  }
  const existing = await new Parse.Query(Parse.Role).equalTo('name', 'player').first({ useMasterKey: true });
  if (!existing) {
    const acl = new Parse.ACL();
    acl.setPublicReadAccess(true);
    try {
      await new Parse.Role('player', acl).save(null, { useMasterKey: true });
    } catch (error) {
      // Another instance made it first.
      if (error.code !== Parse.Error.DUPLICATE_VALUE) throw error;
    }
  }
}

module.exports = { options, ensureDatabase, SCORE_TABLES };
