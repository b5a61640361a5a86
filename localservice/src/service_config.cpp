/*
 * Builds the service's configuration from defaults, an optional ini file and the command line,
 * where the later source wins. parseServiceConfig first gathers raw texts by ini key and then
 * converts and checks them in one pass, so both sources obey the same rules. Input it refuses
 * throws ConfigError. With no connection text for the database, it falls back to an SQLite file in
 * the storage folder, reached through ODBC.
 */
#include "localservice/service_config.h"

#include <charconv>
#include <map>
#include <optional>

#include "cipher/cipher_key_setting.h"
#include "ini/ini_file.h"

namespace quillmar::localservice {

namespace {

constexpr const char* kSection = "KestrinLocal";

struct Option {
  const char* flag;
  const char* iniKey;
  bool takesValue;
};

// This table drives both the flag lookup and the reading of the ini file. A new row also needs its
// own value(...) line in parseServiceConfig, or the option is accepted without effect, and a place
// in serviceUsage.
constexpr Option kOptions[] = {
    {"--bind", "Bind", true},
    {"--port", "Port", true},
    {"--web-port", "WebPort", true},
    {"--host", "Host", true},
    {"--storage", "Storage", true},
    {"--db-client", "DbClient", true},
    {"--db-connect", "DbConnect", true},
    {"--db-user", "DbUser", true},
    {"--db-password", "DbPassword", true},
    {"--settings", "Settings", true},
    {"--session-hours", "SessionHours", true},
    {"--build-delay", "BuildDelay", true},
    {"--log", "Log", false},
};

// The whole text must be the number: from_chars skips no blanks and takes no '+', so " 80", "+80"
// and "80x" are all refused, as is a number that overflows int.
int numberIn(const std::string& name, const std::string& text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw ConfigError(name + " must be a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high) + ", not '" + text + "'");
  return value;
}

// The names are matched with their case. Any other text must be a client number from 1 to 15, so
// "MySQL" fails in numberIn.
int clientNumber(const std::string& text) {
  if (text == "odbc") return PQ7_CLIENT_ODBC;
  if (text == "postgresql") return PQ7_CLIENT_POSTGRESQL;
  if (text == "mysql") return PQ7_CLIENT_MYSQL;
  return numberIn("DbClient", text, 1, 15);
}

}  // namespace

std::string serviceUsage() {
  return "usage: kestrin-local [--config FILE] [--bind ADDRESS] [--port N] [--web-port N] [--host NAME]\n"
         "                     [--storage DIR] [--db-client odbc|postgresql|mysql] [--db-connect TEXT]\n"
         "                     [--db-user USER] [--db-password PASSWORD] [--settings FILE]\n"
         "                     [--session-hours N] [--build-delay SECONDS] [--log]\n";
}

ServiceConfig parseServiceConfig(const std::vector<std::string>& arguments) {
  // Values by ini key: first from the ini file, then from the command line.
  std::map<std::string, std::string> values;
  // Kept apart from values because --config may follow other flags: with "--port 81 --config
  // FILE", 81 must still win over the file's Port.
  std::map<std::string, std::string> given;
  std::optional<std::filesystem::path> configFile;
  ServiceConfig config;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    // Help ends the parsing at once, so later arguments are not checked and the other settings
    // keep their defaults.
    if (argument == "--help" || argument == "-h") {
      config.showHelp = true;
      return config;
    }
    if (argument == "--config") {
      if (at + 1 == arguments.size()) throw ConfigError("--config needs a value");
      configFile = arguments[++at];
      continue;
    }
    const Option* option = nullptr;
    for (const Option& candidate : kOptions)
      if (argument == candidate.flag) option = &candidate;
    if (!option) throw ConfigError("unknown option '" + argument + "'");
    if (!option->takesValue) {
      given[option->iniKey] = "1";
      continue;
    }
    if (at + 1 == arguments.size()) throw ConfigError(std::string(option->flag) + " needs a value");
    // The next argument is taken as it stands, even if it looks like a flag. When a flag is
    // repeated, the last value wins.
    given[option->iniKey] = arguments[++at];
  }
  if (configFile) {
    if (!std::filesystem::is_regular_file(*configFile))
      throw ConfigError("the configuration file " + configFile->string() + " does not exist");
    const ini::IniFile file(*configFile);
    for (const Option& option : kOptions)
      if (file.ValueExists(kSection, option.iniKey))
        values[option.iniKey] = file.ReadString(kSection, option.iniKey, "");
  }
  for (const auto& [key, value] : given) values[key] = value;
  // A null pointer means the key was not given, which differs from a key given with an empty text.
  const auto value = [&](const char* key) -> const std::string* {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
  };

  if (const auto* v = value("Bind")) config.bindAddress = *v;
  if (const auto* v = value("Port")) config.port = numberIn("Port", *v, 0, 65535);
  if (const auto* v = value("WebPort")) config.webPort = numberIn("WebPort", *v, 0, 65535);
  if (const auto* v = value("Host")) config.publicHost = *v;
  if (const auto* v = value("Storage")) config.storage = *v;
  if (const auto* v = value("DbClient")) config.database.client = clientNumber(*v);
  if (const auto* v = value("DbConnect")) config.database.connectText = *v;
  if (const auto* v = value("DbUser")) config.database.user = *v;
  if (const auto* v = value("DbPassword")) config.database.password = *v;
  config.settingsFile = cipher::settingsFilePath();
  if (const auto* v = value("Settings")) config.settingsFile = *v;
  if (const auto* v = value("SessionHours"))
    config.sessionLifetime = std::chrono::hours(numberIn("SessionHours", *v, 1, 24 * 365));
  if (const auto* v = value("BuildDelay"))
    config.buildDelay = std::chrono::seconds(numberIn("BuildDelay", *v, 0, kMaxBuildDelaySeconds));
  // "1" is what the --log flag stores. From the ini file "true" works too, and any other text
  // turns logging off.
  if (const auto* v = value("Log")) config.logRequests = *v == "1" || *v == "true";
  // Checked after merging, so the default host has to pass as well.
  if (config.publicHost.empty() || config.publicHost.find_first_of(":/ \t\r\n") != std::string::npos)
    throw ConfigError("Host must be a host name or address without scheme, port or path");
  // An empty DbConnect counts as none. The fallback suits ODBC alone, so another client named
  // without a connection text is an error.
  if (config.database.connectText.empty()) {
    if (value("DbClient") && config.database.client != PQ7_CLIENT_ODBC)
      throw ConfigError("DbConnect is needed for that DbClient");
    config.database.client = PQ7_CLIENT_ODBC;
    // An ODBC connection string: a ";" in the path would end the value and
    // start another attribute.
    const std::string file = std::filesystem::absolute(config.storage / "kestrin.db").string();
    // Braces are refused as well, since ODBC uses them to quote a value.
    if (file.find_first_of(";{}") != std::string::npos)
      throw ConfigError("the storage folder's path must not hold ';', '{' or '}'");
    config.database.connectText = "DRIVER=SQLite3;Database=" + file;
  }
  return config;
}

}  // namespace quillmar::localservice
