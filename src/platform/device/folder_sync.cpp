/*
 * Opens the folder itself and fsyncs it; best effort, as failures go unreported.
 */
#include "platform/device/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

namespace qs {

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace qs
