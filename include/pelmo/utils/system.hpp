#pragma once

#include <string>

// Thin, stateless wrappers over the operating system.
namespace pelmo::utils::system {

// The variable's value when set (also when set to the empty text), else the default.
std::string getEnv(const std::string& var, const std::string& defaultVal);
std::string getEnv(const std::string& var);
bool setEnv(const std::string& name, const std::string& value);

int getProcessId();
std::string getHostname();
std::string getProcessNameWithPath();
std::string getProcessName();

// Blocks SIGHUP, SIGINT and SIGTERM in the calling thread; threads started later inherit it.
void blockSignals();
// Sleeps until one of the blocked signals is pending and takes it.
void waitForSignal();

bool isFileReadable(const std::string& filename);
bool renameFile(const std::string& oldName, const std::string& newName);
bool deleteFile(const std::string& name);

// A name longer than 15 characters is rejected by the system and leaves the old name.
void setNativeThreadName(const std::string& name);
std::string getNativeThreadName();
std::string threadIdCurrent();

// The last path element, without a trailing ".cpp".
std::string filename(std::string path);
// filename() cut at its first ".".
std::string filenameBase(std::string path);
std::string dirname(std::string path);

// Both sleep the whole time, also when signals interrupt them; values below 1 return at once.
void sleep(int secs);
void msSleep(int milliSecs);

}  // namespace pelmo::utils::system
