#pragma once
// The receiver of server data of the publisher services manager; it does nothing with it.
#include <string>

class ServerDataDelegate {
 public:
  virtual ~ServerDataDelegate() = default;
  virtual void loadServerDataDidFinished(const std::string& jsonString) {}
};
