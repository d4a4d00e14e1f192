// PlayerProfileSO: the player's profile (online identity, best scores, tutorial and control
// options, online flags), read once per run from "profile.data" in the persistent data folder
// and written back whole by Save.
#pragma once

#include <string>
#include <string_view>

#include "platform/content/json_fields.h"
#include "platform/tasks/task.h"

namespace qs {

class PlayerProfileSO {
 public:
  // Saved fields, in file order.
  std::string nickname;
  std::string dockname;
  std::string country;  // a country key
  int highscore = 0;
  int expertHighscore = 0;
  bool isGirl = false;
  bool playOnline = false;
  bool newAccount = true;
  bool tutorialOn = true;
  bool expertTutorialOn = true;
  bool invertYAxisOn = true;
  bool synced = true;
  bool muteMusic = false;

  static constexpr const char* FILE_NAME = "profile.data";

  // <persistent data folder>/profile.data
  static std::string path();

  // Fills the profile once per run: from the file (fields missing from it keep their values),
  // or, without a file, with the first-start defaults. A file that cannot be read as a profile
  // is moved aside to "profile.data.corrupt-<UTC time>" and logged, so the next Save cannot
  // overwrite what the player had; the defaults apply. Once filled, a later Load (a new scene's
  // profile holder) changes nothing: what the run changed in memory stays until it is saved.
  void Load();
  // Replaces the file with all saved fields, atomically; false (logged) on failure, the old
  // file then stays as it was.
  bool Save() const;
  // The same on a worker, so that no frame waits for the disk: the text is taken at the call,
  // and no write puts back a text older than one already in place (from Save or SaveAsync).
  // The task's value is Save's.
  Task<bool> SaveAsync() const;
  // True once the file has been read.
  bool isLoaded() const { return loaded; }

  // The file's text: one JSON line, no whitespace, one member per saved field.
  std::string ToFileText() const;
  // Overwrites the saved fields from a file's text; on failure nothing changes.
  JsonReadResult FromFileText(std::string_view text);

  template <class V>
  void VisitFields(V& v) {
    v("nickname", nickname);
    v("dockname", dockname);
    v("country", country);
    v("highscore", highscore);
    v("expertHighscore", expertHighscore);
    v("isGirl", isGirl);
    v("playOnline", playOnline);
    v("newAccount", newAccount);
    v("tutorialOn", tutorialOn);
    v("expertTutorialOn", expertTutorialOn);
    v("invertYAxisOn", invertYAxisOn);
    v("synced", synced);
    v("muteMusic", muteMusic);
  }

 private:
  // The first-start values; expertHighscore, expertTutorialOn, synced and muteMusic keep
  // whatever this run already holds.
  void ApplyNoFileDefaults();
  // Renames a file that did not read to a free "<path>.corrupt-YYYYMMDD-HHMMSS[-n]" name;
  // the kept name, or empty when it could not be moved.
  static std::string KeepAside(const std::string& file);

  bool loaded = false;  // the file has been read
  bool filled = false;  // Load has run: from the file or with the defaults
};

}  // namespace qs
