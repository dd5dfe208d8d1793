#pragma once
// Puts an environment variable back as it was (set or unset) when a test ends.
#include <QByteArray>
#include <QtGlobal>

namespace roz {

class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name), set_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
  ~EnvGuard() {
    if (set_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  const char* name_;
  bool set_;
  QByteArray old_;
};

}  // namespace roz
