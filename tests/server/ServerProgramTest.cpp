#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "online/ResultCodec.h"
#include "online/ServerProcess.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch(const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("tl_program_" + std::to_string(getpid())) / name;
  fs::remove_all(dir);
  return dir;
}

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
    const fs::path dir = Scratch("signal" + std::to_string(signal));
    fs::path database;
    {
      TServerProcess server(TL_SERVER_BIN, dir);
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
      EXPECT_NE(log.find("GET /cgi/version.pl?version&prg=TidalLynx 200"), std::string::npos);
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
    const fs::path out = Scratch("args") / "out.txt";
    fs::create_directories(out.parent_path());
    std::string command = std::string(TL_SERVER_BIN);
    for (const auto& a : c.args) command += " '" + a + "'";
    command += " > '" + out.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw)) << command;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << command;
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(c.message), std::string::npos) << command << "\n" << text;
  }
}

}  // namespace
