// Makes a file just renamed into `folder` last: natively the folder's entry reaches the disk
// (fsync of the folder), so a power cut keeps the rename, not only the contents; in the
// browser the persistent folder is copied to IndexedDB, which is what outlives the page.
#pragma once

#include <string>

namespace qs {

void SyncFolder(const std::string& folder);

}  // namespace qs
