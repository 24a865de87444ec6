#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "online/ServerProcess.h"
#include "protocol/ResultCodec.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

int64_t CountRows(const fs::path& database) {
  sqlite3* db = nullptr;
  int64_t count = -1;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM results", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      count = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return count;
}

TEST(ServerProgram, StopsCleanlyOnSignalsKeepingEveryResult) {
  for (const int signal : {SIGTERM, SIGINT}) {
    const TScratchFolder dir("signal" + std::to_string(signal));
    fs::path database;
    {
      TServerProcess server(TL_SERVER_BIN, dir.Path());
      ASSERT_GT(server.Port(), 0) << server.Log();
      database = server.Database();
      httplib::Client client("127.0.0.1", server.Port());
      client.set_connection_timeout(5);
      client.set_read_timeout(5);
      for (int i = 0; i < 3; ++i) {
        const auto first = client.Get("/cgi/version.pl?version&prg=TidalLynx");
        ASSERT_TRUE(first);
        const std::string record = BuildResultRecord("Sig" + std::to_string(i), 100 + i,
                                                     ExtractChallenge(first->body), "");
        const auto second =
            client.Get(("/cgi/version.pl?hs&prg=TidalLynx&inf=" + EncodeResult(record)).c_str());
        ASSERT_TRUE(second);
        EXPECT_EQ(second->status, 200) << second->body;
      }
      EXPECT_EQ(server.Stop(signal), 0) << server.Log();
      const std::string log = server.Log();
      EXPECT_NE(log.find("stopping"), std::string::npos) << log;
      EXPECT_NE(log.find("stopped"), std::string::npos) << log;
      EXPECT_NE(log.find("method=GET path=/cgi/version.pl?version&prg=TidalLynx status=200"),
                std::string::npos);
    }
    EXPECT_EQ(CountRows(database), 3) << "signal " << signal;
  }
}

TEST(ServerProgram, BadArgumentsAndUnusableDatabaseEndWithAMessage) {
  struct TCase {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const TCase cases[] = {
      {{"--listen", "nonsense"}, 2, "bad --listen value"},
      {{"--listen", "127.0.0.1:99999"}, 2, "bad --listen value"},
      {{"--frobnicate", "1"}, 2, "unknown option --frobnicate"},
      {{"--db"}, 2, "missing value after --db"},
      {{"--rate", "60"}, 2, "bad --rate value"},
      {{"--rate", "-1/min"}, 2, "bad --rate value"},
      {{"--trust-forwarded-for", "10.0.0.0/40"}, 2, "bad --trust-forwarded-for value"},
      {{"--max-connections-per-address", "0"}, 2, "bad --max-connections-per-address"},
      {{"--request-deadline", "soon"}, 2, "bad --request-deadline value"},
      {{"--listen", "127.0.0.1:0", "--db", "/nonexistent-folder/x/scores.db"},
       1,
       "cannot open database"},
      {{"--db-connections", "0"}, 2, "bad --db-connections value \"0\" (expected 1-64)"},
      {{"--challenges-per-address", "x"}, 2, "bad --challenges-per-address value"},
      {{"--listen", "127.0.0.1:0", "--db", "postgresql://scores:secret@localhost/scores"},
       1,
       "carries a password; put it in PGPASSFILE or PGPASSWORD"},
      {{"--listen", "127.0.0.1:0", "--db", "postgresql://scores@/scores?host=/nonexistent-folder"},
       1,
       "cannot connect"},
  };
  for (const TCase& c : cases) {
    const TScratchFolder dir("args");
    const fs::path out = dir / "out.txt";
    std::string command = std::string(TL_SERVER_BIN);
    for (const auto& a : c.args) command += " '" + a + "'";
    command += " > '" + out.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw)) << command;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << command;
    const std::string text = test_kit::ReadText(out);
    EXPECT_NE(text.find(c.message), std::string::npos) << command << "\n" << text;
  }
}

// Output and exit status of a shell command.
std::pair<int, std::string> RunCommand(const std::string& command, const fs::path& out) {
  const int raw = std::system((command + " > '" + out.string() + "' 2>&1").c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test_kit::ReadText(out)};
}

TEST(ServerProgram, InstallsAUnitSystemdAcceptsAndAManPageWithEveryOption) {
  const TScratchFolder dir("install");
  const fs::path root = dir / "root";
  fs::create_directories(root);
  const auto [installed, installLog] = RunCommand(
      "DESTDIR='" + root.string() +
          "' '" TL_CMAKE_COMMAND "' --install '" TL_BINARY_DIR "' --component server --prefix /usr",
      dir / "install.txt");
  ASSERT_EQ(installed, 0) << installLog;
  fs::path unit;
  fs::path manPage;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().filename() == "tidal-lynx-scores.service") unit = entry.path();
    if (entry.path().filename() == "tidal-lynx-scores.8") manPage = entry.path();
  }
  ASSERT_FALSE(unit.empty()) << installLog;
  ASSERT_EQ(manPage.parent_path().filename(), "man8") << installLog;

  // Every option of the usage text is in the man page.
  const auto [helped, usage] = RunCommand("'" TL_SERVER_BIN "' --help", dir / "usage.txt");
  const std::string man = test_kit::ReadText(manPage);
  std::istringstream lines(usage);
  int options = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  --", 0) != 0) continue;
    std::string option = line.substr(2, line.find(' ', 2) - 2);
    ++options;
    std::string escaped;
    for (const char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find(escaped), std::string::npos) << option << " is not in the man page";
  }
  EXPECT_GE(options, 6) << usage;

  if (!fs::exists("/usr/bin/systemd-analyze")) {
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true")
      FAIL() << "scripts/install-deps.sh --tests installs systemd";
    GTEST_SKIP() << "systemd-analyze is not installed";
  }
  // Checked where it was installed: ExecStart and the man page are looked up
  // under the install root.
  std::string text = test_kit::ReadText(unit);
  const size_t exec = text.find("ExecStart=/");
  ASSERT_NE(exec, std::string::npos) << text;
  text.insert(exec + std::string("ExecStart=").size(), root.string());
  const fs::path check = dir / "check" / "tidal-lynx-scores.service";
  test_kit::WriteFile(check, text);
  const auto [verified, verdict] =
      RunCommand("MANPATH='" + manPage.parent_path().parent_path().string() +
                     "' systemd-analyze verify '" + check.string() + "'",
                 dir / "verify.txt");
  EXPECT_EQ(verified, 0) << verdict;
  EXPECT_EQ(verdict, "") << text;
}

}  // namespace
