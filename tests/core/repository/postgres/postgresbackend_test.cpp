#include "core/repository/postgres/postgresbackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "tests/support/postgresserver.h"

namespace {

using qv::Cell;
using qv::ColumnType;
using qv::Condition;
using qv::StoreError;

template <class Work>
std::string FaultOf(Work&& work) {
    try {
        work();
        return "none";
    } catch (const StoreError& error) {
        return error.message();
    }
}

std::string NameOf(const std::string& location) {
    return qv::MakePostgresBackend(location)->Name();
}

TEST(PostgresBackendName, TellsWhoAndWhereAndNoSecret) {
    EXPECT_EQ(NameOf("postgresql://ann:secret@host:5433/models?sslpassword=secret"), "postgresql://ann@host:5433/models");
    EXPECT_EQ(NameOf("postgres://host/models?password=secret"), "postgresql://host/models");
    EXPECT_EQ(NameOf("postgresql://a:1,b,c:3/models"), "postgresql://a:1,b,c:3/models");
    EXPECT_EQ(NameOf("postgresql://ann@/models?host=/run/some where&port=7"), "postgresql://ann@/models?host=/run/some%20where&port=7");
}

TEST(PostgresBackendName, IsNotRepeatedWhenItCannotBeRead) {
    for (const char* location :
         {"postgresql://ann:secret@host:port/models", "postgresql://ann:secret@host/models?nothing=secret", "postgresql:secret",
          "postgresql://ann:secret%zz@host/", "postgresql://ann:a@secret@host/models", "postgresql://ann:12/secret@host/models"}) {
        const std::string fault = FaultOf([&] { NameOf(location); });
        EXPECT_EQ(fault, "The address of a server is written as postgresql://USER@HOST:PORT/DATABASE; this one cannot be read.");
    }
}

/** Two tables of all types, one of which replaces. */
class PostgresBackend : public testing::Test {
  protected:
    enum : std::size_t { project, id, text, flag, moment, number };
    using Row = std::array<Cell, 6>;

    PostgresBackend() {
        for (qv::TableShape* const shape : {&plain, &replacing}) {
            shape->columns = {{"PROJECT_NO", ColumnType::integer, true}, {"ID", ColumnType::text, true},
                              {"BODY", ColumnType::text, false},         {"IS_SET", ColumnType::flag, false},
                              {"AT", ColumnType::moment, false},         {"COUNT", ColumnType::integer, false}};
            shape->key = {project, id};
        }
        plain.name = "PLAIN_ROWS";
        replacing.name = "REPLACING_ROWS";
        replacing.replaces = true;
        backend = qv::MakePostgresBackend(schema.Location());
        const qv::TableShape shapes[] = {plain, replacing};
        backend->Create(shapes, [](qv::StoreConnection&) {});
        connection = backend->Connect();
    }

    static Row RowOf(std::int64_t projectNo, std::string_view key, std::string_view body = {}) {
        return {Cell::Number(projectNo), Cell::Text(key), Cell::Text(body), Cell(), Cell(), Cell()};
    }
    void Write(const qv::TableShape& table, const std::vector<Row>& rows) {
        const auto insert = connection->PrepareInsert(table);
        connection->Begin();
        for (const Row& row : rows) insert->Add(row);
        insert->Finish();
        connection->Commit();
    }
    std::unique_ptr<qv::RowSource> Of(const qv::TableShape& table) {
        return connection->Prepare(qv::Query{&table, {project, id, text, flag, moment, number}, {{project, Condition::equal}}});
    }
    std::map<std::string, std::string> Bodies(const qv::TableShape& table, std::int64_t projectNo = 1) {
        std::map<std::string, std::string> found;
        const auto source = Of(table);
        const Cell parameters[] = {Cell::Number(projectNo)};
        Row row;
        source->Start(parameters);
        while (source->Next(row)) found[std::string(row[id].view)] = row[text].view;
        return found;
    }

    PostgresSchema schema;
    qv::TableShape plain, replacing;
    std::shared_ptr<qv::StoreBackend> backend;
    std::unique_ptr<qv::StoreConnection> connection;
};

TEST_F(PostgresBackend, KeepsValuesOfAllTypesToTheLastBit) {
    const std::int64_t moments[] = {10101000000, 19991231235959, 20000101000000, 20240229101112, 99991231235959};
    const std::int64_t numbers[] = {INT64_MIN, -1, 0, 1, INT64_MAX};
    std::vector<Row> rows;
    const std::string keys[] = {"0", "1", "2", "3", "4"};
    for (std::size_t at = 0; at < 5; ++at)
        rows.push_back({Cell::Number(1), Cell::Text(keys[at]), at == 0 ? Cell() : Cell::Text(""), Cell::Number(at % 2),
                        Cell::Number(moments[at]), Cell::Number(numbers[at])});
    for (const qv::TableShape& table : {plain, replacing}) {
        Write(table, rows);
        const auto source = Of(table);
        const Cell parameters[] = {Cell::Number(1)};
        source->Start(parameters);
        int count = 0;
        for (Row row; source->Next(row); ++count) {
            const auto at = static_cast<std::size_t>(row[id].view[0] - '0');
            EXPECT_EQ(row[text].kind, at == 0 ? Cell::null : Cell::text);
            EXPECT_EQ(row[flag].number, static_cast<std::int64_t>(at % 2));
            EXPECT_EQ(row[moment].number, moments[at]);
            EXPECT_EQ(row[number].number, numbers[at]);
        }
        EXPECT_EQ(count, 5);
    }
    EXPECT_EQ(schema.Sql("SELECT at FROM plain_rows WHERE id = '3' AND is_set"), "2024-02-29 10:11:12");
}

TEST_F(PostgresBackend, KeepsTextsThatLookLikeStatements) {
    const std::vector<std::string> texts = {
        "'; DROP TABLE plain_rows; --", "\\", "\\N", "\\.", "\"", "a\tb\nc\rd", "{a,\"b\"}", "$1", "\xF0\x9F\x92\xA1 \xC3\xA9",
        std::string(3'000'000, 'x')};
    std::vector<Row> rows;
    std::map<std::string, std::string> expected;
    for (const std::string& body : texts) {
        const std::string_view key = std::string_view(body).substr(0, 50);
        rows.push_back(RowOf(1, key, body));
        expected[std::string(key)] = body;
    }
    Write(plain, rows);
    Write(replacing, rows);
    EXPECT_EQ(Bodies(plain), expected);
    EXPECT_EQ(Bodies(replacing), expected);
    const auto change = connection->Prepare(qv::Change{&plain, {text}, {{project, Condition::equal}, {id, Condition::equal}}});
    connection->Begin();
    for (auto& [key, body] : expected) {
        body = "was " + key;
        const Cell parameters[] = {Cell::Text(body), Cell::Number(1), Cell::Text(key)};
        change->Add(parameters);
    }
    change->Finish();
    connection->Commit();
    EXPECT_EQ(Bodies(plain), expected);
}

TEST_F(PostgresBackend, RefusesWhatItCannotKeepAndGoesOn) {
    using namespace std::string_view_literals;
    const Row wrong[] = {RowOf(1, "a\0b"sv),
                         RowOf(1, "a", "\0"sv),
                         {Cell::Text("1"), Cell::Text("a"), {}, {}, {}, {}},
                         {Cell::Number(1), Cell::Text("a"), {}, {}, Cell::Number(20240230000000), {}}};
    const char* const faults[] = {"Column ID: the text holds the character U+0000, which this store cannot keep.",
                                  "Column BODY: the text holds the character U+0000, which this store cannot keep.",
                                  "Column PROJECT_NO: the value is of another kind.", "Column AT: it takes a moment."};
    const std::string many(200'000, 'y');
    for (std::size_t at = 0; at < std::size(wrong); ++at) {
        const auto insert = connection->PrepareInsert(plain);
        connection->Begin();
        insert->Add(RowOf(1, "good", many));
        EXPECT_EQ(FaultOf([&] { insert->Add(wrong[at]); }), faults[at]);
        connection->Rollback();
        EXPECT_TRUE(Bodies(plain).empty());
        connection->Begin();
        insert->Add(RowOf(static_cast<std::int64_t>(at) + 2, "good"));
        insert->Finish();
        connection->Commit();
        EXPECT_EQ(Bodies(plain, static_cast<std::int64_t>(at) + 2).size(), 1u);
    }
    EXPECT_NE(FaultOf([&] { Write(plain, {RowOf(9, "\xFF\xFE")}); }).find("invalid byte sequence"), std::string::npos);
}

TEST_F(PostgresBackend, ShowsAViewOfTheRowsThatFit) {
    Write(plain, {RowOf(1, "stands", "folder"),
                  RowOf(1, "other", "map"),
                  {Cell::Number(1), Cell::Text("ended"), Cell::Text("folder"), {}, {}, Cell::Number(7)}});
    connection->Begin();
    connection->MakeView({"FOLDERS", &plain, {id}, number, text, "folder"});
    connection->Commit();
    EXPECT_EQ(schema.Sql("SELECT string_agg(ID, ' ') FROM FOLDERS"), "stands");
}

TEST_F(PostgresBackend, TellsTheKeyOfARowThatStandsThere) {
    Write(plain, {RowOf(1, "a")});
    EXPECT_NE(FaultOf([&] {
                  Write(plain, {RowOf(1, "b"), RowOf(1, "a")});
              }).find("(project_no, id)=(1, a) already exists"),
              std::string::npos);
    connection->Rollback();
    EXPECT_EQ(Bodies(plain).size(), 1u);
}

TEST_F(PostgresBackend, ALaterRowReplacesAnEarlierOneWhereTheTableSaysSo) {
    Write(replacing, {RowOf(1, "a", "1"), RowOf(1, "b", "2"), RowOf(1, "a", "3"), RowOf(1, "c", "4"), RowOf(1, "c", "5")});
    Write(replacing, {RowOf(1, "b", "6")});
    EXPECT_EQ(Bodies(replacing), (std::map<std::string, std::string>{{"a", "3"}, {"b", "6"}, {"c", "5"}}));
}

TEST_F(PostgresBackend, ReadsSeveralQuestionsInTurnsOnOneLine) {
    std::vector<Row> rows;
    std::vector<std::string> keys(1000);
    for (std::size_t at = 0; at < keys.size(); ++at) rows.push_back(RowOf(1, keys[at] = std::to_string(at), "x"));
    Write(plain, rows);
    const auto first = Of(plain), second = Of(plain);
    const Cell parameters[] = {Cell::Number(1)};
    Row row;
    first->Start(parameters);
    for (int count = 0; count < 10; ++count) ASSERT_TRUE(first->Next(row));
    second->Start(parameters);
    std::size_t left = 0, all = 0;
    while (first->Next(row)) left += row[text].view == "x";
    while (second->Next(row)) all += row[text].view == "x";
    EXPECT_EQ(left, keys.size() - 10);
    EXPECT_EQ(all, keys.size());
    EXPECT_FALSE(first->Next(row));
    // one that is begun again, or given up, leaves nothing behind
    first->Start(parameters);
    first->Next(row);
    first->Start(parameters);
    for (all = 0; first->Next(row); ++all) {
    }
    EXPECT_EQ(all, keys.size());
    second->Start(parameters);
    second->Next(row);
    EXPECT_EQ(Bodies(plain).size(), keys.size());
}

TEST_F(PostgresBackend, ChangesManyRowsInAFewStatementsAndMissesNone) {
    constexpr int COUNT = 45'000;
    std::vector<std::string> keys;
    for (int at = 0; at < COUNT; ++at) keys.push_back(std::to_string(at));
    std::vector<Row> rows;
    for (const std::string& key : keys) rows.push_back(RowOf(1, key));
    Write(plain, rows);
    const auto change = connection->Prepare(qv::Change{&plain, {number}, {{project, Condition::equal}, {id, Condition::equal}}});
    const auto run = [&](std::string_view last) {
        connection->Begin();
        for (const std::string& key : keys) {
            const Cell parameters[] = {Cell::Number(5), Cell::Number(1), Cell::Text(&key == &keys.back() ? last : key)};
            change->Add(parameters);
        }
        change->Finish();
        connection->Commit();
    };
    EXPECT_EQ(FaultOf([&] { run("not there"); }), "The row to change is not in the store.");
    connection->Rollback();
    EXPECT_EQ(schema.Sql("SELECT count(*) FROM plain_rows WHERE count = 5"), "0");
    run(keys.back());
    EXPECT_EQ(schema.Sql("SELECT count(*) FROM plain_rows WHERE count = 5"), std::to_string(COUNT));
}

TEST_F(PostgresBackend, ALineThatIsCutIsToldAndANewOneServes) {
    Write(plain, {RowOf(1, "a")});
    auto source = Of(plain);
    schema.EndLines("query LIKE '%COMMIT%'");
    const Cell parameters[] = {Cell::Number(1)};
    Row row;
    const std::string fault = FaultOf([&] {
        source->Start(parameters);
        source->Next(row);
    });
    EXPECT_NE(fault.find("The server ended the connection: terminating connection"), std::string::npos) << fault;
    EXPECT_NE(FaultOf([&] { source->Start(parameters); }), "none");
    connection->Rollback();
    source.reset();  // it must go before its connection does
    connection = backend->Connect();
    EXPECT_EQ(Bodies(plain).size(), 1u);
}

TEST_F(PostgresBackend, ACommitOfACutLineIsNeverTakenForASuccess) {
    const auto insert = connection->PrepareInsert(plain);
    connection->Begin();
    insert->Add(RowOf(1, "a"));
    insert->Finish();
    schema.EndLines("state = 'idle in transaction'");
    try {
        connection->Commit();
        FAIL();
    } catch (const StoreError& error) {
        EXPECT_EQ(error.reason(), StoreError::unknown);
        EXPECT_NE(error.message().find("It is not known whether the save stands"), std::string::npos) << error.message();
    }
}

TEST_F(PostgresBackend, AFailedTransactionIsNotCommitted) {
    Write(plain, {RowOf(1, "a")});
    const auto insert = connection->PrepareInsert(plain);
    connection->Begin();
    insert->Add(RowOf(1, "b"));
    insert->Finish();
    insert->Add(RowOf(1, "a"));
    EXPECT_NE(FaultOf([&] { insert->Finish(); }), "none");
    EXPECT_EQ(FaultOf([&] { connection->Commit(); }), "The server undid the save instead of committing it. Save again.");
    EXPECT_EQ(Bodies(plain).size(), 1u);
}

TEST_F(PostgresBackend, WaitsForALockNoLongerThanItIsTold) {
    Write(plain, {RowOf(1, "a")});
    const qv::Change change{&plain, {number}, {{project, Condition::equal}}};
    const Cell parameters[] = {Cell::Number(5), Cell::Number(1)};
    connection->Begin();
    connection->Prepare(change)->Run(parameters);
    const auto other = qv::MakePostgresBackend(schema.Location() + "%20-clock_timeout%3D100ms")->Connect();
    other->Begin();
    try {
        other->Prepare(change)->Run(parameters);
        FAIL();
    } catch (const StoreError& error) {
        EXPECT_EQ(error.reason(), StoreError::busy);
    }
    EXPECT_EQ(FaultOf([&] { connection->Commit(); }), "none");
}

TEST_F(PostgresBackend, SettlesItsSessionWhateverTheServerSays) {
    const auto asked = qv::MakePostgresBackend(schema.Location() +
                                               "%20-csynchronous_commit%3Doff%20-cstandard_conforming_strings%3Doff%20-cTimeZone%3DJapan"
                                               "%20-cdefault_transaction_isolation%3Dserializable&client_encoding=LATIN1");
    connection = asked->Connect();
    Write(plain, {RowOf(1, "\xC3\xA9", "\xE2\x82\xAC")});
    EXPECT_EQ(Bodies(plain), (std::map<std::string, std::string>{{"\xC3\xA9", "\xE2\x82\xAC"}}));
    EXPECT_EQ(schema.Sql("SELECT length(id) FROM plain_rows"), "1");
}

}  // namespace
