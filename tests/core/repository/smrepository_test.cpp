#include "core/repository/smrepository.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tests/core/repository/testnode.h"

namespace {

class SMRepositoryFile : public testing::Test {
  protected:
    SMRepositoryFile() {
        m_directory = std::filesystem::temp_directory_path() / ("repository-file." + std::to_string(::getpid()));
        std::filesystem::remove_all(m_directory);
        std::filesystem::create_directories(m_directory);
        file = (m_directory / "models.db").string();
    }
    ~SMRepositoryFile() override { std::filesystem::remove_all(m_directory); }

    static std::string FaultOf(const std::string& location, SMRepository::Mode mode = SMRepository::existing) {
        try {
            SMRepository repository(location, mode);
            return "none";
        } catch (const TklRuntimeError& error) {
            return error.what();
        }
    }
    void Sql(const char* text) const {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(database, text, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(database);
        sqlite3_close(database);
    }

    std::filesystem::path m_directory;
    std::string file;
};

TEST_F(SMRepositoryFile, IsMadeOnlyWhenAskedFor) {
    EXPECT_EQ(FaultOf(file), "Repository '" + file + "': There is no such repository. The first save of a model makes it.");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(FaultOf(file, SMRepository::createIfAbsent), "none");
    EXPECT_EQ(FaultOf("sqlite:" + file), "none");
    EXPECT_TRUE(SMRepository(file).Projects().empty());
    EXPECT_EQ(SMRepository("sqlite:" + file).Name(), file);
}

TEST_F(SMRepositoryFile, AnEmptyFileBecomesARepository) {
    std::ofstream(file).close();
    EXPECT_EQ(FaultOf(file), "Repository '" + file + "': It is empty. The first save of a model makes it a repository.");
    EXPECT_EQ(FaultOf(file, SMRepository::createIfAbsent), "none");
}

TEST_F(SMRepositoryFile, OfAnotherKindIsRefusedAndLeftAlone) {
    std::ofstream(file) << "just a text, and long enough to be taken for the beginning of a page of a database, which it is not at all; "
                           "so it must be refused.";
    const auto size = std::filesystem::file_size(file);
    EXPECT_EQ(FaultOf(file, SMRepository::createIfAbsent),
              "Repository '" + file + "': It is no repository of models, so it is left alone. Give another place.");
    EXPECT_EQ(std::filesystem::file_size(file), size);
    std::filesystem::remove(file);
    Sql("CREATE TABLE other (x)");
    EXPECT_EQ(FaultOf(file, SMRepository::createIfAbsent),
              "Repository '" + file + "': It is no repository of models, so it is left alone. Give another place.");
}

TEST_F(SMRepositoryFile, OfAnotherFormatIsRefused) {
    { SMRepository repository(file, SMRepository::createIfAbsent); }
    Sql("UPDATE REPO_STORE SET VALUE = '3' WHERE NAME = 'format'");
    EXPECT_EQ(FaultOf(file),
              "Repository '" + file + "': It has the format 3; this build reads and writes formats up to 2. Use a newer release.");
}

TEST_F(SMRepositoryFile, OfTheFormatBeforeGetsItsViewOfRoles) {
    { SMRepository repository(file, SMRepository::createIfAbsent); }
    Sql("DROP VIEW current_item_role; CREATE VIEW current_role AS SELECT * FROM SM_ROLES; UPDATE REPO_STORE SET VALUE = '1'");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(FaultOf(file), "none");
    Sql("SELECT ROLE_ID, NAME FROM current_item_role");
}

TEST_F(SMRepositoryFile, WithoutAFormatIsToldToBeDamaged) {
    { SMRepository repository(file, SMRepository::createIfAbsent); }
    Sql("DELETE FROM REPO_STORE");
    EXPECT_EQ(FaultOf(file),
              "Repository '" + file +
                  "': It does not tell its format: the row 'format' of REPO_STORE is missing, so it is damaged. Bring back a "
                  "copy of it.");
}

TEST_F(SMRepositoryFile, InADirectoryThatIsNotThereIsToldWithItsName) {
    const std::string absent = (m_directory / "absent" / "models.db").string();
    EXPECT_EQ(FaultOf(absent, SMRepository::createIfAbsent),
              "Repository '" + absent + "': unable to open database file: No such file or directory");
    EXPECT_NE(FaultOf(m_directory.string()).find(m_directory.string()), std::string::npos);
}

TEST_F(SMRepositoryFile, OtherServersAreRefusedWithoutTellingTheirSecrets) {
    EXPECT_EQ(FaultOf("mysql://user:secret@host"),
              "Repositories of the kind 'mysql' are not supported by this build; it knows files, sqlite:FILE and postgresql://...");
}

TEST_F(SMRepositoryFile, NamesWithAColonAreFilesToo) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_directory);
    EXPECT_EQ(FaultOf(":memory:", SMRepository::createIfAbsent), "none");
    EXPECT_TRUE(std::filesystem::exists(":memory:"));
    EXPECT_EQ(FaultOf("sqlite:file:x?mode=memory", SMRepository::createIfAbsent), "none");
    EXPECT_TRUE(std::filesystem::exists("file:x?mode=memory"));
    std::filesystem::current_path(before);
}

TEST_F(SMRepositoryFile, RowsArePlainToAnyReader) {
    SMRepository repository(file, SMRepository::createIfAbsent);
    QvSmartPtr<TestNode> project = new TestNode(nullptr, "SM_PROJECT", "1");
    project->Named("one").SetLastChangedDate(QvDate("2024-02-29T10:11:12"));
    ASSERT_TRUE(project->write(*repository.NewProject()));
    sqlite3* database = nullptr;
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_prepare_v2(database, "SELECT NAME, LASTCHANGED, PROJECT_VERSION_NO, END_REVISION FROM SM_PROJECT WHERE PROJECT_ID = '1'",
                           -1, &statement, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "one");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "2024-02-29T10:11:12");
    EXPECT_EQ(sqlite3_column_int(statement, 2), 1);
    EXPECT_EQ(sqlite3_column_type(statement, 3), SQLITE_NULL);
    sqlite3_finalize(statement);
    sqlite3_close(database);
}

}  // namespace
