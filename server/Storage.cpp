#include "server/Storage.h"

#include <stdexcept>

namespace SyncServer {

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, int readConnections);
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, int poolSize);

std::unique_ptr<Storage> OpenStorage(const std::string& url, int readConnections) {
  if (url.rfind("sqlite:", 0) == 0) {
    const std::string path = url.substr(7);
    if (path.empty()) throw std::runtime_error("--db sqlite: needs a file path");
    return OpenSqliteStorage(path, readConnections);
  }
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return OpenPostgresStorage(url, readConnections);
  throw std::runtime_error("--db takes sqlite:PATH or postgresql://...");
}

}  // namespace SyncServer
