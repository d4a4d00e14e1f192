// Cloud code: the rules every score record obeys, whatever a client sends.
'use strict';

const { SCORE_TABLES } = require('../schema');

const NORMAL_TABLE = 'GameScore';
const NORMAL_MAX = 9999;
const INT32_MAX = 2147483647;

function refuse(message) {
  throw new Parse.Error(Parse.Error.VALIDATION_ERROR, message);
}

for (const className of SCORE_TABLES) {
  Parse.Cloud.beforeSave(className, async (request) => {
    if (request.master) return;  // maintenance with the master key
    const user = request.user;
    if (!user) refuse('Log in to save a score.');
    const record = request.object;

    const player = record.get('player');
    if (!player || player.className !== '_User' || player.id !== user.id) {
      refuse('A score record belongs to the player who saves it.');
    }
    if (request.original) {
      const owner = request.original.get('player');
      if (!owner || owner.id !== user.id) refuse('A score record belongs to the player who saves it.');
    }

    const score = record.get('score');
    const max = className === NORMAL_TABLE ? NORMAL_MAX : INT32_MAX;
    if (!Number.isInteger(score) || score < 0 || score > max) {
      refuse(`The score must be a whole number from 0 to ${max}.`);
    }

    if (!request.original) {
      const count = await new Parse.Query(className).equalTo('player', user).count({ useMasterKey: true });
      if (count > 0) refuse('This player already has a record in this table.');
    }

    // The server decides who may see and change a record.
    const acl = new Parse.ACL();
    acl.setReadAccess(user.id, true);
    acl.setWriteAccess(user.id, true);
    acl.setPublicReadAccess(true);
    acl.setRoleReadAccess('player', true);
    record.setACL(acl);
  });
}
