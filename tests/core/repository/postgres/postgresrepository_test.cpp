#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

#include "core/repository/smrepository.h"
#include "tests/core/repository/testnode.h"
#include "tests/support/postgresserver.h"

namespace {

std::string FaultOf(const std::string& location, SMRepository::Mode mode = SMRepository::existing) {
    try {
        SMRepository repository(location, mode);
        return "none";
    } catch (const TklRuntimeError& error) {
        return error.what();
    }
}

/** A repository in a schema of a server. */
class SMRepositoryPostgres : public testing::Test {
  protected:
    static QvSmartPtr<TestNode> Sample(const std::string& id, int sections) {
        QvSmartPtr<TestNode> project = new TestNode(nullptr, "SM_PROJECT", id.c_str());
        project->Named("Sample");
        for (int section = 0; section < sections; ++section) project->AddSection(("Section " + std::to_string(section)).c_str());
        return project;
    }
    std::string Prefix() const { return "Repository 'postgresql://postgres@/postgres?host=" + Host() + "': "; }
    std::string Host() const {
        const std::string location = schema.Location();
        const std::size_t begin = location.find("host=") + 5;
        return location.substr(begin, location.find('&') - begin);
    }
    /** Runs the work in threads at once, each with its number. */
    template <class Work>
    static void AtOnce(int threads, Work work) {
        std::vector<std::thread> running;
        for (int thread = 0; thread < threads; ++thread) running.emplace_back(work, thread);
        for (std::thread& thread : running) thread.join();
    }

    PostgresSchema schema;
};

TEST_F(SMRepositoryPostgres, IsMadeOnlyWhenAskedFor) {
    EXPECT_EQ(FaultOf(schema.Location()), Prefix() + "It is empty. The first save of a model makes it a repository.");
    EXPECT_EQ(FaultOf(schema.Location(), SMRepository::createIfAbsent), "none");
    EXPECT_EQ(FaultOf(schema.Location(), SMRepository::createIfAbsent), "none");
    EXPECT_TRUE(SMRepository(schema.Location()).Projects().empty());
}

TEST_F(SMRepositoryPostgres, OfAnotherKindOrFormatIsRefusedAndLeftAlone) {
    schema.Sql("CREATE TABLE other (x INTEGER)");
    EXPECT_EQ(FaultOf(schema.Location(), SMRepository::createIfAbsent),
              Prefix() + "It is no repository of models, so it is left alone. Give another place.");
    schema.Sql("DROP TABLE other");
    { SMRepository repository(schema.Location(), SMRepository::createIfAbsent); }
    schema.Sql("UPDATE repo_store SET value = '3' WHERE name = 'format'");
    EXPECT_EQ(FaultOf(schema.Location()),
              Prefix() + "It has the format 3; this build reads and writes formats up to 2. Use a newer release.");
}

TEST_F(SMRepositoryPostgres, OfTheFormatBeforeGetsItsViewOfRoles) {
    { SMRepository repository(schema.Location(), SMRepository::createIfAbsent); }
    schema.Sql("ALTER VIEW current_item_role RENAME TO \"current_role\"");
    schema.Sql("UPDATE repo_store SET value = '1'");
    for (int i = 0; i < 2; ++i) EXPECT_EQ(FaultOf(schema.Location()), "none");
    EXPECT_EQ(schema.Sql("SELECT count(role_id) FROM current_item_role"), "0");
    EXPECT_EQ(schema.Sql("SELECT value FROM repo_store"), "2");
}

TEST_F(SMRepositoryPostgres, ViewsNeedNoQuotes) {
    { SMRepository repository(schema.Location(), SMRepository::createIfAbsent); }
    EXPECT_EQ(schema.Sql("SELECT count(*) FROM information_schema.views WHERE table_schema = current_schema()"), "30");
    EXPECT_EQ(schema.Sql("SELECT string_agg(word, ' ') FROM pg_get_keywords() JOIN information_schema.views ON table_name = word "
                         "WHERE table_schema = current_schema() AND catcode <> 'U'"),
              "");
}

TEST_F(SMRepositoryPostgres, WhatKeepsItFromOpeningIsTold) {
    PostgresSql(schema.Location(),
                "DO $$ BEGIN CREATE ROLE locked LOGIN PASSWORD 'right'; EXCEPTION WHEN duplicate_object THEN NULL; END $$");
    const std::string at = "@/postgres?host=" + Host();
    const auto told = [](const std::string& location, const std::string& what) {
        const std::string fault = FaultOf(location);
        EXPECT_NE(fault.find(what), std::string::npos) << fault;
        EXPECT_EQ(fault.find("wrong"), std::string::npos) << fault;
    };
    told("postgresql://locked:wrong" + at, "password authentication failed for user \"locked\"");
    told("postgresql://locked:right" + at, "It is empty. The first save of a model makes it a repository.");
    EXPECT_THAT(FaultOf(schema.Location() + "-absent", SMRepository::createIfAbsent),
                testing::HasSubstr("make it by CREATE SCHEMA, or name another one by the parameter options=-csearch_path%3DNAME"));
    told("postgresql://postgres:wrong@/nowhere?host=" + Host(), "database \"nowhere\" does not exist");
    told("postgresql://postgres:wrong@/postgres?host=/nowhere", "/nowhere/.s.PGSQL.5432");
    told("postgresql://postgres:wrong@127.0.0.1:1/postgres", "port 1 failed");
}

TEST_F(SMRepositoryPostgres, PrintsNothingOfWhatTheServerRemarks) {
    // a database that is told at each connection to be sorted by another version of a library
    const std::string name = "noisy" + std::to_string(::getpid()), location = "postgresql://postgres@/" + name + "?host=" + Host();
    schema.Sql("CREATE DATABASE " + name + " TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'en'");
    schema.Sql("UPDATE pg_database SET datcollversion = '0' WHERE datname = '" + name + "'");
    testing::internal::CaptureStderr();
    PostgresSql(location, "SELECT 1");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("collation version mismatch"), std::string::npos);
    testing::internal::CaptureStderr();
    const std::string fault = FaultOf(location, SMRepository::createIfAbsent);
    const std::string printed = testing::internal::GetCapturedStderr();
    schema.Sql("DROP DATABASE " + name + " WITH (FORCE)");
    EXPECT_EQ(fault, "none");
    EXPECT_EQ(printed, "");
}

TEST_F(SMRepositoryPostgres, RowsArePlainToAnyReader) {
    SMRepository repository(schema.Location(), SMRepository::createIfAbsent);
    QvSmartPtr<TestNode> project = new TestNode(nullptr, "SM_PROJECT", "1");
    project->Named("one").SetLastChangedDate(QvDate("2024-02-29T10:11:12"));
    ASSERT_TRUE(project->write(*repository.NewProject()));
    EXPECT_EQ(schema.Sql("SELECT NAME || ' ' || LASTCHANGED || ' ' || PROJECT_VERSION_NO FROM SM_PROJECT WHERE PROJECT_ID = '1' AND "
                         "END_REVISION IS NULL"),
              "one 2024-02-29 10:11:12 1");
    EXPECT_EQ(schema.Sql("SELECT SAVED_AT > now() AT TIME ZONE 'UTC' - interval '1 hour' FROM REPO_REVISION"), "t");
}

TEST_F(SMRepositoryPostgres, EachTableBeginsItsKeyWithTheProject) {
    SMRepository repository(schema.Location(), SMRepository::createIfAbsent);
    EXPECT_EQ(schema.Sql("SELECT string_agg(c.relname, ' ') FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid"
                         " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = i.indkey[0]"
                         " WHERE c.relnamespace = current_schema()::regnamespace AND a.attname <> 'project_no'"),
              "repo_store");
}

TEST_F(SMRepositoryPostgres, NewProjectsOfManyWritersGetNumbersOfTheirOwn) {
    SMRepository repository(schema.Location(), SMRepository::createIfAbsent);
    constexpr int WRITERS = 6;
    std::vector<std::unique_ptr<SMRepositoryHelper>> contexts;
    std::vector<QvSmartPtr<TestNode>> nodes;
    for (int writer = 0; writer < WRITERS; ++writer) {
        contexts.push_back(repository.NewProject());
        // two of each id
        nodes.push_back(Sample("p" + std::to_string(writer / 2), 5));
    }
    std::atomic<int> written = 0;
    CaughtLog log;
    AtOnce(WRITERS,
           [&](int writer) { written += nodes[static_cast<std::size_t>(writer)]->write(*contexts[static_cast<std::size_t>(writer)]); });
    EXPECT_EQ(written, WRITERS / 2);
    EXPECT_EQ(schema.Sql("SELECT count(DISTINCT project_id) || ' ' || count(*) || ' ' || max(project_no) FROM repo_project"), "3 3 3");
}

}  // namespace
