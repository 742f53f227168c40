// The login: folder choice, salted password hashes, making a user, refused names and the refusal limit.
#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>

#include "shell/login.h"
#include "shell/password_hash.h"
#include "shell_fixture.h"
#include "support/killed_write.h"

namespace login_test {

using platform::Answer;
using shell::LogonLabels;
using shell::LogonOutcome;
using shell_testing::ShellFixture;

namespace {

// One press of OK on a copy's own folders, registry and shell state.
LogonOutcome attempt(App& app, LogonLabels& labels, std::string_view user, std::string_view password, bool hide)
{
    // Hands the copy's own registry access and shell state to the login, so tests running several
    // copies keep each one's state apart.
    return shell::logonattempt(app.registryaccess(), app.shell, labels, user, password, hide);
}

const std::string kWrong = "ﾕｰｻﾞ名/ﾊﾟｽﾜｰﾄﾞが正しくありません。もう一度入力してください !";
const std::string kTooMany = "ﾕｰｻﾞ名/ﾊﾟｽﾜｰﾄﾞのﾁｪｯｸ回数を越えました。終了します。";
const std::string kCreate = "ﾕｰｻﾞ名/ﾊﾟｽﾜｰﾄﾞのﾌｫﾙﾀﾞを作成しますか？";

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        // Two lowercase digits per byte, high nibble first. For example, byte 0xAB gives "ab", and
        // the bytes "ab" give "6162".
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// One press of OK: what was typed and clicked, the answer to a question if one comes, and what follows.
struct Press {
    const char* user;
    const char* password;
    // Sets both label-click switches before the press. A new user is offered only after both
    // labels were clicked.
    bool both_labels;
    // A queued answer for the one question the press may ask. Nothing is queued when no question
    // is expected.
    std::optional<Answer> answer;
    LogonOutcome outcome;
    std::string last_message; // "" when no box is shown
};

void run(ShellFixture& f, const char* name, const std::vector<Press>& presses)
{
    LogonLabels labels;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const Press& p = presses[i];
        // Clearing first means texts().back() is this press's last box and not one left from an
        // earlier press.
        f.prompter.clear();
        labels.user_clicked = labels.password_clicked = p.both_labels;
        if (p.answer)
            f.prompter.answer(*p.answer);
        LogonOutcome got = attempt(f.app, labels, p.user, p.password, false);
        EXPECT_EQ(got, p.outcome) << name << ", press " << i + 1;
        auto texts = f.prompter.texts();
        EXPECT_EQ(texts.empty() ? "" : texts.back(), p.last_message) << name << ", press " << i + 1;
        // A queued answer that is still left means the question it was queued for was never asked.
        EXPECT_FALSE(f.prompter.answers_left()) << name << ", press " << i + 1 << ": the question was not asked";
        EXPECT_FALSE(labels.user_clicked || labels.password_clicked) << name << ": the label switches are reset";
    }
}

} // namespace

TEST(PasswordHash, KnownVectors)
{
    // Standard known-answer values for SHA-256 and PBKDF2-HMAC-SHA256, including a 64-byte output
    // (two SHA-256 blocks) and 4096 rounds.
    EXPECT_EQ(hex(shell::sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hex(shell::sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex(shell::pbkdf2sha256("passwd", "salt", 1, 64)),
        "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
        "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(hex(shell::pbkdf2sha256("password", "salt", 2, 32)),
        "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
    EXPECT_EQ(hex(shell::pbkdf2sha256("password", "salt", 4096, 32)),
        "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    std::string stored = shell::hashpassword("パスワード");
    // rfind with position 0 only matches at the start, so this checks the prefix. A stored record
    // reads as "pbkdf2-sha256", the rounds, the salt in hex and the hash in hex, joined by '$'.
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$600000$", 0), 0u) << stored;
    EXPECT_EQ(shell::passwordrounds(stored), 600000u);
    EXPECT_EQ(stored.find("パスワード"), std::string::npos);
    // Two hashes of the same password differ, so each hash has its own salt.
    EXPECT_NE(stored, shell::hashpassword("パスワード")) << "each hash has its own salt";
    EXPECT_TRUE(shell::checkpassword("パスワード", stored));
    EXPECT_FALSE(shell::checkpassword("パスワーと", stored));
    // A record with zero rounds is refused whatever the password.
    EXPECT_FALSE(shell::checkpassword("x", "pbkdf2-sha256$0$00$00"));
    EXPECT_FALSE(shell::checkpassword("x", "garbage"));
    EXPECT_EQ(shell::passwordrounds("garbage"), 0u);
    EXPECT_EQ(shell::passwordrounds("pbkdf2-sha256$99999999999$00$00"), 0u);
}

TEST(Login, AnEmptyNameOrPasswordChoosesTheProgramFolder)
{
    ShellFixture f;
    // A name with an empty password passes with no message and chooses the program folder.
    run(f, "empty password", { { "abc", "", false, {}, LogonOutcome::Passed, "" } });
    EXPECT_EQ(f.app.folders.Vemoinidir, f.program());
    EXPECT_TRUE(f.app.shell.logon_ok);
    // The choice is saved under VEMO/Common, with Vemoinidirnocheck saved as "False".
    EXPECT_EQ(f.saved().get("VEMO", "Common", "Vemoinidirnocheck"), "False");
    EXPECT_EQ(f.saved().get("VEMO", "Common", "Vemoinidir"), f.program().string());
}

// A registry that cannot be written does not keep a user out: the login passes with the folder in memory and the
// failed save is told once a run, however many logins save it (the start-up's own failed saves count too).
TEST(Login, ARegistryThatCannotBeWrittenIsToldOnceAndTheLoginPasses)
{
    struct Case {
        const char* name;
        bool told_before; // the start-up already told it
        std::size_t told;
    };
    for (const Case c : { Case { "first told by the login", false, 1 }, Case { "told by the start-up", true, 0 } }) {
        testing_support::TempDir dir;
        // registry.ini is made as a folder with something inside, so the registry file can neither
        // be written nor replaced.
        std::filesystem::create_directories(dir / "registry.ini" / "inner");
        shell_testing::Copy copy(dir / "program", dir / "registry.ini");
        std::filesystem::create_directories(dir / "program");
        // Stands for the start-up having already told the failed save during this run.
        copy.app.shell.registry_unwritable_told = c.told_before;
        LogonLabels labels;
        // Two logins per case show that the message is not repeated by a second save.
        for (int press = 1; press <= 2; ++press) {
            EXPECT_EQ(attempt(copy.app, labels, "", "", false), LogonOutcome::Passed) << c.name << ", press " << press;
            EXPECT_TRUE(copy.app.shell.logon_ok) << c.name;
            EXPECT_EQ(copy.app.folders.Vemoinidir, config::asfolder(dir / "program")) << c.name;
            EXPECT_FALSE(copy.app.registry_values.vemoinidirnocheck) << c.name << ": the value is kept in memory";
        }
        // Exactly one message when the start-up had not told it, and none when it had.
        ASSERT_EQ(copy.prompter.texts().size(), c.told) << c.name << testing::PrintToString(copy.prompter.texts());
        if (c.told) {
            EXPECT_TRUE(copy.prompter.texts()[0].starts_with(
                "設定をレジストリに保存できません。読み込んだ設定のまま続けます。\r\n"))
                << copy.prompter.texts()[0];
        }
        // The folder standing in place of the registry file is left as it was.
        EXPECT_TRUE(std::filesystem::is_directory(dir / "registry.ini")) << c.name;
    }
}

TEST(Login, ANewUserIsMadeAfterBothLabelsAndThenLogsInByPassword)
{
    ShellFixture f;
    std::filesystem::create_directories(f.program() / "userid");
    // Without both labels clicked an unknown user is simply refused. With both clicked the create
    // question comes, and Yes makes the user and passes.
    run(f, "making user1",
        {
            { "user1", "pw1", false, {}, LogonOutcome::Retry, kWrong },
            { "user1", "pw1", true, Answer::Yes, LogonOutcome::Passed, kCreate },
        });
    // The trailing empty part adds the separator that folder values carry, so the comparison
    // matches exactly.
    auto folder = f.program() / "userid" / "user1" / "";
    EXPECT_EQ(f.app.folders.Vemoinidir, folder);
    std::string stored = testing_support::read_bytes(folder / "vemo.pwd");
    EXPECT_TRUE(shell::checkpassword("pw1", stored));
    EXPECT_FALSE(std::filesystem::exists(folder / "pw1")) << "no password becomes a folder";
    EXPECT_EQ(f.saved().get("VEMO", "Common", "Vemoinidir"), folder.string());

    // A second copy on the same program folder and registry reads only what the first copy stored.
    auto next = f.another(); // the next run on the same program folder
    LogonLabels labels;
    EXPECT_EQ(attempt(next->app, labels, "user1", "pw1", true), LogonOutcome::Passed);
    EXPECT_EQ(next->app.folders.Vemoinidir, folder);
    EXPECT_TRUE(next->prompter.shown().empty()) << "an existing user logs in without a question";

    // Both labels are clicked again, yet a wrong password for an existing user is refused without
    // the create question.
    labels = { true, true };
    EXPECT_EQ(attempt(next->app, labels, "user1", "other", false), LogonOutcome::Retry);
    EXPECT_EQ(next->prompter.texts().back(), kWrong) << "a wrong password is never offered a new user";
    EXPECT_TRUE(shell::checkpassword("pw1", testing_support::read_bytes(folder / "vemo.pwd")));
    // A refused login falls back to the program folder.
    EXPECT_EQ(next->app.folders.Vemoinidir, f.program());
}

TEST(Login, ThePasswordFileAndTheUserFolderAreTheUsersAlone)
{
    // The hash used to be written readable by everyone and only then narrowed.
    ShellFixture f;
    std::filesystem::create_directories(f.program() / "userid");
    run(f, "making user1", { { "user1", "pw1", true, Answer::Yes, LogonOutcome::Passed, kCreate } });
    auto folder = f.program() / "userid" / "user1";
    struct stat st { };
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // Only the owner may read, write or enter the user folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((folder / "vemo.pwd").c_str(), &st), 0);
    // Only the owner may read or write the password file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Login, AHashWithFewerRoundsStillVerifiesAndIsStoredAgainAtTheNextLogin)
{
    ShellFixture f;
    auto folder = f.program() / "userid" / "old" / "";
    std::filesystem::create_directories(folder);
    const std::string salt = "0123456789abcdef";
    // Builds a record in the stored format by hand: 60000 rounds, the hex salt and a 32-byte hash.
    const std::string old = "pbkdf2-sha256$60000$" + hex(salt) + "$" + hex(shell::pbkdf2sha256("pw", salt, 60000, 32));
    testing_support::write_bytes(folder / "vemo.pwd", old + "\n");

    run(f, "a wrong password", { { "old", "other", false, {}, LogonOutcome::Retry, kWrong } });
    // A refused login leaves the older record byte for byte.
    EXPECT_EQ(testing_support::read_bytes(folder / "vemo.pwd"), old + "\n") << "nothing is stored for a refusal";

    LogonLabels labels;
    EXPECT_EQ(attempt(f.app, labels, "old", "pw", false), LogonOutcome::Passed);
    EXPECT_EQ(f.app.folders.Vemoinidir, folder);
    std::string stored = testing_support::read_bytes(folder / "vemo.pwd");
    // The right password moves the record up to the current 600000 rounds.
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$600000$", 0), 0u) << stored;
    EXPECT_TRUE(shell::checkpassword("pw", stored));
    struct stat st { };
    ASSERT_EQ(::stat((folder / "vemo.pwd").c_str(), &st), 0);
    // The rewritten file keeps owner-only access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto next = f.another();
    EXPECT_EQ(attempt(next->app, labels, "old", "pw", false), LogonOutcome::Passed);
    // A record already at the current count is not rewritten at the next run's login.
    EXPECT_EQ(testing_support::read_bytes(folder / "vemo.pwd"), stored) << "a current hash is left alone";
}

TEST(Login, ALoginKilledWhileStoringTheNewHashLeavesOneThatVerifies)
{
    ShellFixture f;
    auto folder = f.program() / "userid" / "old" / "";
    std::filesystem::create_directories(folder);
    const std::string salt = "fedcba9876543210";
    const std::string old = "pbkdf2-sha256$1000$" + hex(salt) + "$" + hex(shell::pbkdf2sha256("pw", salt, 1000, 32));
    testing_support::write_bytes(folder / "vemo.pwd", old + "\n");
    auto login = [&] {
        LogonLabels labels;
        if (attempt(f.app, labels, "old", "pw", false) != LogonOutcome::Passed)
            throw std::runtime_error("refused");
    };
    // The new record is 118 bytes: killed anywhere in it, the login leaves the old record whole.
    for (std::uint64_t limit : { 0, 60 }) {
        // The login throws on refusal, so a run that is not killed would show here as an error
        // rather than pass silently.
        EXPECT_EQ(testing_support::killedwrite(limit, login), testing_support::WriteEnd::Killed) << limit;
        EXPECT_EQ(testing_support::read_bytes(folder / "vemo.pwd"), old + "\n") << "killed at " << limit;
    }
    // After the killed attempts a full login stores a record the same password verifies.
    login();
    EXPECT_TRUE(shell::checkpassword("pw", testing_support::read_bytes(folder / "vemo.pwd")));
}

TEST(Login, ADamagedPasswordRecordRefusesEvenTheRightPassword)
{
    // A one-byte hash used to let about one wrong password in 256 through, and a record naming ten million
    // rounds made each attempt take many seconds.
    const std::string salt = "0123456789abcdef";
    auto record = [&](const std::string& rounds, const std::string& hash) {
        // Puts the rounds, salt and hash into the stored format. Only the rounds text and the hash
        // length vary between cases.
        return "pbkdf2-sha256$" + rounds + "$" + hex(salt) + "$" + hex(hash) + "\n";
    };
    const struct {
        const char* name;
        std::string record;
        std::uint32_t rounds; // what passwordrounds names; 0 for a damaged record
    } cases[] = {
        { "good", record("1000", shell::pbkdf2sha256("pw", salt, 1000, 32)), 1000 },
        { "one-byte hash", record("1000", shell::pbkdf2sha256("pw", salt, 1000, 1)), 0 },
        { "31-byte hash", record("1000", shell::pbkdf2sha256("pw", salt, 1000, 31)), 0 },
        { "33-byte hash", record("1000", shell::pbkdf2sha256("pw", salt, 1000, 33)), 0 },
        { "64-byte hash", record("1000", shell::pbkdf2sha256("pw", salt, 1000, 64)), 0 },
        { "empty hash", record("1000", ""), 0 },
        { "0 rounds", record("0", shell::pbkdf2sha256("pw", salt, 1, 32)), 0 },
        { "rounds above ten times the current", record("6000001", std::string(32, 'x')), 0 },
    };
    for (const auto& c : cases) {
        // passwordrounds gives 0 for each damaged record: a hash not exactly 32 bytes, zero
        // rounds, or too many rounds.
        EXPECT_EQ(shell::passwordrounds(c.record), c.rounds) << c.name;
        ShellFixture f;
        auto folder = f.program() / "userid" / "u" / "";
        std::filesystem::create_directories(folder);
        testing_support::write_bytes(folder / "vemo.pwd", c.record);
        // Only the good record may pass, and it does so with no message.
        if (c.rounds != 0) {
            run(f, c.name, { { "u", "pw", false, {}, LogonOutcome::Passed, "" } });
            EXPECT_EQ(f.app.folders.Vemoinidir, folder) << c.name;
            continue;
        }
        // Treated as a wrong password: refused and counted, never offered to be made again, and left as it is.
        run(f, c.name, { { "u", "pw", true, {}, LogonOutcome::Retry, kWrong } });
        EXPECT_EQ(f.app.folders.Vemoinidir, f.program()) << c.name;
        // The refusal counts toward the refusal limit like any wrong password.
        EXPECT_EQ(f.app.shell.logon_count, 1) << c.name;
        EXPECT_EQ(testing_support::read_bytes(folder / "vemo.pwd"), c.record) << c.name;
    }
    // Ten times the current count is still a record this program could read.
    EXPECT_EQ(shell::passwordrounds(record("6000000", std::string(32, 'x'))), 6000000u);
}

TEST(Login, TheFourthRefusalEndsTheRunAndANoIsCountedButNeverEndsIt)
{
    ShellFixture f;
    std::filesystem::create_directories(f.program() / "userid");
    // Presses three and four ask the create question, and No brings the wrong-password box. The
    // fifth press ends the run with the too-many box.
    run(f, "four refusals",
        {
            { "u", "p", false, {}, LogonOutcome::Retry, kWrong },
            { "u", "p", false, {}, LogonOutcome::Retry, kWrong },
            { "u", "p", true, Answer::No, LogonOutcome::Retry, kWrong },
            { "u", "p", true, Answer::No, LogonOutcome::Retry, kWrong },
            { "u", "p", false, {}, LogonOutcome::Quit, kTooMany },
        });
    EXPECT_FALSE(f.app.shell.logon_ok);
    // Each of the five presses is counted, including the two answered No.
    EXPECT_EQ(f.app.shell.logon_count, 5);
    // No answer of Yes was given, so no folder for u was made.
    EXPECT_FALSE(std::filesystem::exists(f.program() / "userid" / "u"));
}

TEST(Login, NamesThatWouldLeaveTheUserFoldersAreRefused)
{
    // Each name either holds a path separator or a dot part, or has a character the shown cases
    // refuse, such as ']' or a tab.
    const char* names[] = { "..", "../x", "a/b", "a\\b", "x..y", ".", "sec]tion", "tab\tname" };
    for (const char* name : names) {
        ShellFixture f;
        std::filesystem::create_directories(f.program() / "userid");
        run(f, name, { { name, "pw", true, {}, LogonOutcome::Retry, kWrong } });
        EXPECT_EQ(f.app.folders.Vemoinidir, f.program()) << name;
        // The userid folder stays empty: nothing was made for a refused name.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.program() / "userid"),
                      std::filesystem::directory_iterator()),
            0)
            << name;
    }
    // A name with a blank inside is accepted.
    EXPECT_TRUE(shell::isusername("山田 太郎"));
}

TEST(Login, AFreshInstallMakesTheUseridFolderForItsFirstUser)
{
    ShellFixture f;
    // The userid folder does not exist beforehand. Answering Yes makes it and the user folder
    // under it.
    run(f, "no userid folder yet", { { "u", "p", true, Answer::Yes, LogonOutcome::Passed, kCreate } });
    EXPECT_TRUE(std::filesystem::is_directory(f.program() / "userid"));
    EXPECT_EQ(f.app.folders.Vemoinidir, f.program() / "userid" / "u" / "");
    EXPECT_TRUE(shell::checkpassword("p", testing_support::read_bytes(f.program() / "userid" / "u" / "vemo.pwd")));

    // Where the folder cannot be made, the message says which folder and why.
    ShellFixture g;
    // A file stands where the userid folder should go, so it cannot be made.
    testing_support::write_bytes(g.program() / "userid", "a file where the folder goes");
    std::error_code why;
    std::filesystem::create_directories(g.program() / "userid", why);
    // Confirms the setup really blocks the folder before the login is tried.
    ASSERT_TRUE(why);
    run(g, "userid is a file",
        { { "u", "p", true, Answer::Yes, LogonOutcome::Retry,
            "ﾕｰｻﾞ名/ﾊﾟｽﾜｰﾄﾞのﾌｫﾙﾀﾞを作成できません。\r\n" + (g.program() / "userid").string()
                + "\r\n（フォルダではありません）" } });
    EXPECT_EQ(g.app.folders.Vemoinidir, g.program());
}

TEST(Login, ANewUserNameWithBlanksAroundItIsRefused)
{
    const std::string blank = "ﾕｰｻﾞ名の先頭と末尾には空白を使えません。";
    // The four names put a blank before or after "bob"; two use the escaped bytes in place of an
    // ASCII space.
    for (const char* name : { "bob ", " bob",
             "\xE3\x80\x80"
             "bob",
             "bob\xE3\x80\x80" }) {
        ShellFixture f;
        run(f, name, { { name, "pw", true, {}, LogonOutcome::Retry, blank } });
        EXPECT_FALSE(std::filesystem::exists(f.program() / "userid" / name)) << name;
        // isnewusername gives the same answer the login acted on.
        EXPECT_FALSE(shell::isnewusername(name)) << name;
    }
    EXPECT_TRUE(shell::isnewusername("山田 太郎")) << "a blank inside a name is fine";
}

} // namespace login_test
