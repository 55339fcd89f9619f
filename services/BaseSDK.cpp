/*
 * Keeps the start state and log name of a service facade, and answers whether its manager is
 * usable, logging a warning whenever that answer is no.
 */
#include "services/BaseSDK.h"

#include "ui/util/DebugLog.h"
#include "platform/log.h"

namespace DH::SDK {

void BaseSDK::setWasInit(bool value) {
  wasInit = value;
  if (value) LogDebug("BaseSDK.SuccessInitLog : initialization " + SDKName() + " was success.");
  else Engine::Log::Warning("BaseSDK.FailInitLog : initialization " + SDKName() + " was failed.");
}

const std::string& BaseSDK::SDKName() {
  // The object's name is read once, so renaming the object later does not change the log lines.
  if (sdkName.empty()) sdkName = gameObject().name();
  return sdkName;
}

void ReportTemplateWithoutManager(const std::string& templateName) {
  Engine::Log::Error("BaseSDKManager.Init : the template " + templateName + " makes no manager of its kind");
}

}  // namespace DH::SDK

bool BaseSDKManager::InitWasSuccess() const {
  // Short-circuiting keeps gameObject() from being called on a dead component, so the warning then
  // also prints "gameObject False".
  const bool self = IsAlive() && !IsDestroying();
  const bool object = self && gameObject().IsAlive() && !gameObject().IsDestroying();
  if (self && object && initWasSuccess) return true;
  Engine::Log::Warning(std::string("BaseSDKManager.InitWasSuccess : ") + (initWasSuccess ? "True" : "False") +
                       " gameObject " + (object ? "True" : "False"));
  return false;
}
