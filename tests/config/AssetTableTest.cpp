// The embedded asset table from a small fixture UI build: the generator's layout and hashes, the provider's
// operations, and the serving rules (paths, fallbacks, content types, headers and the security policy).

#include "config/app_config.h"
#include "config/asset_table.h"
#include "config/assetgen/asset_pack.h"
#include "shell/asset_prefetch.h"
#include "shell/asset_server.h"
#include "support/process_harness.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sodium.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// The page links exactly one file and holds no inline script, so a prefetch of it reads two keys,
// and its policy hashes are just those of the two .js files in the fixture.
const std::string kIndexHtml = "<!doctype html><html><head><script type=\"module\" crossorigin "
                               "src=\"./assets/index-AAA.js\"></script></head><body></body></html>";
// The explicit length makes the string constructor take these bytes by count; the text after the
// signature is filler, since nothing here decodes an image.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "not really pixels";
const std::string kJpeg = std::string("\xff\xd8\xff\xe0", 4) + "jfif";

// Creates the parent folders first, because an ofstream makes only the file. The stream is a
// temporary, so it is flushed and closed when the statement ends and the packer can read the file
// at once.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Owns a packed fixture and the index views over it, as the generated source would lay them out.
struct FixtureTable {
    // Owns the compressed bytes that `files` points into, so it must stay unchanged for as long as
    // the table is used.
    config::assetgen::AssetPack pack;
    std::vector<config::CompressedFile> files;
    std::vector<config::CspHashSource> globals;
    std::vector<std::vector<config::CspHashSource>> page_lists;
    std::vector<config::PageHashEntry> pages;
    config::AssetIndex index;
    std::shared_ptr<config::AssetTable> table;

    // Builds from the storage outwards: pack, then the lists, then the index over them, then the
    // table. Changing a list after the index is made could leave the index pointing at old memory.
    explicit FixtureTable(config::assetgen::AssetPack packed) : pack(std::move(packed)) {
        auto source = [](const config::assetgen::PackedHash& h) {
            return config::CspHashSource{h.style ? shell::CspHashKind::Style : shell::CspHashKind::Script,
                                         h.text};
        };
        for (const auto& f : pack.files)
            files.push_back({f.key, f.compressed.data(), f.compressed.size()});
        for (const auto& h : pack.global_hashes)
            globals.push_back(source(h));
        // Gathers the hashes of every page before the next loop refers to them, so no page entry
        // is made from a list that is still growing. Both loops follow the order of `pack.pages`,
        // which is why one `i` fits both vectors.
        for (const auto& p : pack.pages) {
            page_lists.emplace_back();
            for (const auto& h : p.hashes)
                page_lists.back().push_back(source(h));
        }
        for (std::size_t i = 0; i < pack.pages.size(); ++i)
            pages.push_back({pack.pages[i].key, page_lists[i]});
        index = {pack.hash_key, pack.pairs, files, globals, pack.page_hash_key, pack.page_pairs, pages};
        table = std::make_shared<config::AssetTable>(index);
    }
};

// Packs one small UI build for the whole suite. The tests only read it; one that needs other
// settings changes its own copy of the context.
class AssetTableTest : public ::testing::Test {
protected:
    // Runs once before the first test. The files must all be written before the pack is made from
    // the folder, and the folder stays afterwards because tests compare answers with the files on
    // disk. Adding a file changes the count of 8, and adding a .js file also changes the hash
    // lists expected below.
    static void SetUpTestSuite() {
        dist = new TempDir();
        write(dist->path() / "index.html", kIndexHtml);
        write(dist->path() / "about" / "index.html", "<p>about</p><script>window.x = 1;</script>");
        write(dist->path() / "assets" / "index-AAA.js", "console.log('main');");
        write(dist->path() / "assets" / "dialog-BBB.js", "export const open = 1;");
        write(dist->path() / "assets" / "index-CCC.css", "body { color: red; }");
        write(dist->path() / "assets" / "chat-send-DDD.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        write(dist->path() / "assets" / "canvas-EEE.png", kPng);
        write(dist->path() / "assets" / "hero-FFF.jpg", kJpeg);
        fixture = new FixtureTable(config::assetgen::pack_ui_dist(dist->path(), 5));
    }
    // Contexts share the table but not the fixture storage behind its index, so none may be used
    // after this.
    static void TearDownTestSuite() {
        delete fixture;
        delete dist;
    }

    // Returns a new context on each call, so a test can drop the policy or swap the provider
    // without affecting another.
    static shell::AppContext context() {
        shell::AppContext c;
        c.config.csp = config::kCsp;
        c.assets = fixture->table;
        return c;
    }
    static std::string body_of(const shell::AssetResponse& r) {
        return std::string(r.body.begin(), r.body.end());
    }
    // Matches the name exactly, including case, and returns the first hit. The marker for a
    // missing header keeps it apart from one sent with an empty value.
    static std::string header(const shell::AssetResponse& r, const std::string& name) {
        for (const auto& [n, v] : r.headers)
            if (n == name)
                return v;
        return "<absent>";
    }

    // Static because the test framework makes a new fixture object for each test, while these two
    // must last for the suite.
    static TempDir* dist;
    static FixtureTable* fixture;
};

TempDir* AssetTableTest::dist = nullptr;
FixtureTable* AssetTableTest::fixture = nullptr;

// Computes the expected hash text apart from the packer. A 32-byte digest encodes to 44
// characters, and the closing NUL that EVP_EncodeBlock adds still fits in 64; `n` leaves that NUL
// out.
std::string sha256_base64(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    unsigned char out[64];
    int n = EVP_EncodeBlock(out, digest, sizeof digest);
    return std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(n));
}

} // namespace

TEST(SipHash, MatchesTheReferenceVectorsOfThe128BitForm) {
    // The same code with 2 and 4 rounds must agree with libsodium's SipHash-2-4-128 (the 1-3 form has no
    // independent implementation here).
    ASSERT_GE(sodium_init(), 0);
    unsigned char key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<unsigned char>(i);
    // Reads each key half with its lowest byte first, as SipHash defines it, so the loop starts at
    // the highest byte: k0 becomes 0x0706050403020100 and k1 0x0f0e0d0c0b0a0908.
    std::uint64_t k0 = 0, k1 = 0;
    for (int i = 7; i >= 0; --i) {
        k0 = (k0 << 8) | key[i];
        k1 = (k1 << 8) | key[8 + i];
    }
    std::string message;
    // The message grows by one byte after each comparison, so lengths 0 to 19 cover the empty
    // input, every partial block and the steps over the 8-byte and 16-byte block ends.
    for (int length = 0; length < 20; ++length) {
        SCOPED_TRACE(length);
        unsigned char expected[16];
        crypto_shorthash_siphashx24(expected, reinterpret_cast<const unsigned char*>(message.data()),
                                    message.size(), key);
        auto h = config::siphash128<2, 4>(k0, k1, message);
        unsigned char got[16];
        // Writes h1 and then h2, each from its low byte up, to match the byte order of the
        // library's 16-byte output.
        for (int i = 0; i < 8; ++i) {
            got[i] = static_cast<unsigned char>(h.h1 >> (8 * i));
            got[8 + i] = static_cast<unsigned char>(h.h2 >> (8 * i));
        }
        EXPECT_EQ(std::string(reinterpret_cast<char*>(got), 16),
                  std::string(reinterpret_cast<char*>(expected), 16));
        message += static_cast<char>(length);
    }
}

TEST(PerfectHash, PutsEveryKeyInItsOwnSlotWithOnePairPerFiveKeys) {
    for (std::size_t n : {1u, 5u, 12u, 40u}) {
        SCOPED_TRACE(n);
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < n; ++i)
            keys.push_back("/assets/file-" + std::to_string(i) + ".js");
        auto layout = config::assetgen::build_perfect_hash(keys);
        // The division rounds up, so a last group of fewer than five keys still has its pair: 1
        // and 5 keys give 1 pair, 12 give 3 and 40 give 8.
        EXPECT_EQ(layout.pairs.size(), (n + 4) / 5);
        // `order` names the key that belongs in each slot. Since a key hashes to one slot only,
        // getting every slot from 0 to n-1 back proves that no two keys collide and no slot is
        // empty.
        for (std::size_t slot = 0; slot < n; ++slot)
            EXPECT_EQ(config::perfect_hash_slot(layout.hash_key, layout.pairs, n, keys[layout.order[slot]]),
                      slot);
    }
}

TEST_F(AssetTableTest, FindsEveryFileAndNothingElse) {
    for (const auto& [key, compressed] : fixture->table->list()) {
        SCOPED_TRACE(key);
        auto plain = fixture->table->get(key);
        ASSERT_TRUE(plain);
        // The leading slash has to go: joining a path with an absolute one would drop the fixture
        // folder and read from the file system root.
        EXPECT_EQ(std::string(plain->begin(), plain->end()), read_file(dist->path() / key.substr(1)));
        EXPECT_FALSE(compressed.empty());
    }
    EXPECT_EQ(fixture->table->list().size(), 8u);
    // Near misses of real keys: no slash, a cut extension, a trailing space, other case. A perfect
    // hash can give a foreign string a slot too, so the lookup must also compare the key stored
    // there.
    for (const char* absent : {"", "/", "index.html", "/index.htm", "/assets/index-AAA.js ", "/INDEX.HTML"})
        EXPECT_FALSE(fixture->table->get(absent)) << absent;
}

TEST_F(AssetTableTest, DecompressesAgainOnEveryGetAndRefusesABrokenStream) {
    auto first = fixture->table->get("/assets/index-CCC.css");
    auto second = fixture->table->get("/assets/index-CCC.css");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    // Both results are alive here, so different addresses prove two separate buffers and not one
    // cached copy.
    EXPECT_NE(first->data(), second->data());

    // Half of a real stream starts out well-formed and only lacks its end. The decoder must return
    // nothing for it, not the part it could already unpack.
    const auto& stored = fixture->pack.files.front().compressed;
    std::vector<std::uint8_t> cut(stored.begin(), stored.begin() + static_cast<long>(stored.size() / 2));
    EXPECT_FALSE(config::decompress_brotli(cut));
    EXPECT_FALSE(config::decompress_brotli(std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff}));
}

TEST_F(AssetTableTest, HashesEachScriptInKeyOrderAndEachPagesInlineScripts) {
    // Key order puts dialog-BBB.js before index-AAA.js, although the fixture writes them the other
    // way round.
    std::vector<std::string> expected = {"'sha256-" + sha256_base64("export const open = 1;") + "'",
                                         "'sha256-" + sha256_base64("console.log('main');") + "'"};
    auto hashes = fixture->table->page_hashes("/index.html");
    ASSERT_EQ(hashes.size(), 2u);
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        EXPECT_EQ(hashes[i].kind, shell::CspHashKind::Script);
        EXPECT_EQ(hashes[i].text, expected[i]);
        // The opening quote and `sha256-` take 8 characters, the base64 digest 44 and the closing
        // quote 1, which makes 53.
        EXPECT_EQ(hashes[i].text.size(), 53u);
    }
    // The hashes of the two script files come first and the page's own inline script last, at
    // index 2. The stylesheet below has no inline script, so it gets just the two shared ones.
    auto about = fixture->table->page_hashes("/about/index.html");
    ASSERT_EQ(about.size(), 3u);
    EXPECT_EQ(about[2].text, "'sha256-" + sha256_base64("window.x = 1;") + "'");
    EXPECT_EQ(fixture->table->page_hashes("/assets/index-CCC.css").size(), 2u);
}

TEST_F(AssetTableTest, MapsRequestPathsToFilesWithTheirFallbacks) {
    struct Case {
        const char* path;
        const char* answered; // the fixture file whose bytes come back
        const char* type;
    };
    // A folder path finds its own index.html, as /about does, while a path with no file, such as
    // /settings, gets the entry page with status 200 so that the page can route it. %2D decodes to
    // a hyphen and finds the file; bytes that are not UTF-8 and a stray percent sign end at the
    // entry page.
    const Case cases[] = {
        {"", "index.html", "text/html"},
        {"/", "index.html", "text/html"},
        {"/index", "index.html", "text/html"},
        {"/settings", "index.html", "text/html"},
        {"/agent/abc/", "index.html", "text/html"},
        {"/about", "about/index.html", "text/html"},
        {"/about/", "about/index.html", "text/html"},
        {"//assets/./index-CCC.css", "assets/index-CCC.css", "text/css"},
        {"/assets/index-AAA.js", "assets/index-AAA.js", "text/javascript"},
        {"/assets/chat-send-DDD.svg", "assets/chat-send-DDD.svg", "image/svg+xml"},
        {"/assets/chat%2Dsend-DDD.svg", "assets/chat-send-DDD.svg", "image/svg+xml"},
        {"/assets/canvas-EEE.png", "assets/canvas-EEE.png", "image/png"},
        {"/assets/hero-FFF.jpg", "assets/hero-FFF.jpg", "image/jpeg"},
        {"/assets/%ff%fe", "index.html", "text/html"},
        {"/assets/100%", "index.html", "text/html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = shell::serve_asset(context(), c.path);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.mime_type, c.type);
        EXPECT_EQ(body_of(r), read_file(dist->path() / c.answered));
        EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), "app://localhost");
        // The policy header must be present on HTML answers and absent on the others, so one
        // comparison checks both directions.
        bool html = std::string(c.type) == "text/html";
        EXPECT_EQ(header(r, "Content-Security-Policy") != "<absent>", html);
    }
    // The byte 0xff becomes U+FFFD, and the b after it stays. The literal is split because b is a
    // hex digit and would otherwise be read as part of the last escape.
    EXPECT_EQ(shell::asset_key_for_path("/a%ffb"), "/a\xef\xbf\xbd"
                                                   "b");
}

TEST_F(AssetTableTest, EntryPagePolicyAddsScriptSrcWithSelfAndTheScriptHashes) {
    auto r = shell::serve_asset(context(), "/");
    auto hashes = fixture->table->page_hashes("/index.html");
    // The whole header is compared, so the order counts: the new script-src goes last, with 'self'
    // ahead of the hashes in key order.
    EXPECT_EQ(header(r, "Content-Security-Policy"),
              "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self' " + hashes[0].text +
                  " " + hashes[1].text);

    // Without a configured policy the header is left out altogether, even though the page still
    // has script hashes.
    shell::AppContext without_policy = context();
    without_policy.config.csp.reset();
    EXPECT_EQ(header(shell::serve_asset(without_policy, "/"), "Content-Security-Policy"), "<absent>");
}

// Counts the reads of the table, to tell an answer from the prefetch from one read at request time.
class CountingProvider final : public shell::AssetProvider {
public:
    explicit CountingProvider(std::shared_ptr<const shell::AssetProvider> inner)
        : m_inner(std::move(inner)) {}
    // The one counted call. Listing and hash lookups pass straight through, so building a policy
    // header does not disturb the count.
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
        ++reads;
        return m_inner->get(key);
    }
    std::vector<std::pair<std::string, std::string_view>> list() const override { return m_inner->list(); }
    std::vector<shell::CspHash> page_hashes(std::string_view key) const override {
        return m_inner->page_hashes(key);
    }
    // Mutable because `get` is const, and atomic so that reads made on another thread are counted
    // correctly.
    mutable std::atomic<int> reads{0};

private:
    std::shared_ptr<const shell::AssetProvider> m_inner;
};

TEST_F(AssetTableTest, PrefetchAnswersThePageAndItsFilesOnceWithTheTablesBytes) {
    auto counting = std::make_shared<CountingProvider>(fixture->table);
    shell::AppContext c = context();
    c.assets = counting;
    // Served from the plain table, not the counting one, so this reference answer adds no reads.
    auto plain_page = shell::serve_asset(context(), "/index.html");
    {
        shell::AssetPrefetch prefetch(counting, "/index.html");
        auto page = shell::serve_asset(c, "/index.html", &prefetch);
        auto script = shell::serve_asset(c, "/assets/index-AAA.js", &prefetch);
        EXPECT_EQ(counting->reads, 2); // both read ahead, once each
        EXPECT_EQ(body_of(page), body_of(plain_page));
        EXPECT_EQ(header(page, "Content-Security-Policy"), header(plain_page, "Content-Security-Policy"));
        EXPECT_EQ(page.mime_type, "text/html");
        EXPECT_EQ(body_of(script), "console.log('main');");
        EXPECT_EQ(script.mime_type, "text/javascript");

        // Handed out once: a reload, and a file the page does not link, read the table.
        EXPECT_EQ(body_of(shell::serve_asset(c, "/assets/index-AAA.js", &prefetch)), "console.log('main');");
        EXPECT_EQ(body_of(shell::serve_asset(c, "/assets/index-CCC.css", &prefetch)), "body { color: red; }");
        // Two reads ahead plus two at request time: the script asked for again and the stylesheet.
        EXPECT_EQ(counting->reads, 4);
    }
    // A page the table lacks falls back to the entry page, as without a prefetch.
    shell::AssetPrefetch missing(counting, "/nowhere.html");
    EXPECT_EQ(body_of(shell::serve_asset(c, "/nowhere.html", &missing)), kIndexHtml);
}

TEST(AssetPrefetch, FollowsOnlyTheOriginsOwnPathsAPageLinks) {
    std::string html = R"(<script src="./assets/a.js?v=1"></script><link href="/assets/b.css">)"
                       R"(<link href="assets/a.js"><img src="https://cdn.example/x.png"><a href="#top">)"
                       R"(<img src="data:image/png;base64,AA"><script src="//cdn.example/y.js"></script>)"
                       R"(<img src="index.html">)";
    // Relative links resolve against /docs/, and the query is dropped, so the first and third
    // links give the same key, listed once. The last one leads back to the page itself and is left
    // out, as are other hosts, data URLs and bare fragments. The keys keep the order of the page.
    EXPECT_EQ(shell::linked_asset_keys("/docs/index.html", html),
              (std::vector<std::string>{"/docs/assets/a.js", "/assets/b.css"}));
}

TEST(ContentSecurityPolicy, ExtendsExistingDirectivesAndFillsNonces) {
    std::vector<shell::CspHash> hashes = {{shell::CspHashKind::Script, "'sha256-s'"},
                                          {shell::CspHashKind::Style, "'sha256-t'"}};
    // An existing script-src keeps its sources and gains the nonce, then the hash. The missing
    // style-src is created with 'self' first, because a directive of its own stops default-src
    // from applying to styles. Stray spaces around the directives disappear.
    EXPECT_EQ(
        shell::content_security_policy(" default-src 'self' ;script-src 'self' x.test", hashes, {"n1"}, {}),
        "default-src 'self'; script-src 'self' x.test 'nonce-n1' 'sha256-s'; style-src 'self' 'sha256-t'");
    // With nothing to add, no empty directive may appear, since it would override default-src and
    // block every script.
    EXPECT_EQ(shell::content_security_policy("default-src 'self'", {}, {}, {}), "default-src 'self'");

    // A page with placeholders gets a distinct nonce for each, and the header names them.
    TempDir dist;
    write(dist.path() / "index.html", std::string("<script nonce=\"") +
                                          std::string(shell::kScriptNoncePlaceholder) +
                                          "\">1</script><script nonce=\"" +
                                          std::string(shell::kScriptNoncePlaceholder) + "\">2</script>");
    // A local fixture, because the suite's pages have no placeholders. It must live until the
    // answer has been made.
    FixtureTable fixture(config::assetgen::pack_ui_dist(dist.path(), 1));
    shell::AppContext c;
    c.config.csp = "default-src 'self'";
    c.assets = fixture.table;
    auto r = shell::serve_asset(c, "/");
    std::string page(r.body.begin(), r.body.end());
    EXPECT_EQ(page.find(shell::kScriptNoncePlaceholder), std::string::npos);
    std::string policy;
    for (const auto& [n, v] : r.headers)
        if (n == "Content-Security-Policy")
            policy = v;
    std::vector<std::string> nonces;
    // Takes the text between `'nonce-`, which is 7 characters long, and the next quote. For
    // `'nonce-n1'` at 0 the closing quote is at 9, and 9 - 0 - 7 leaves the 2 characters of n1.
    for (std::size_t at = policy.find("'nonce-"); at != std::string::npos;
         at = policy.find("'nonce-", at + 1))
        nonces.push_back(policy.substr(at + 7, policy.find('\'', at + 7) - at - 7));
    ASSERT_EQ(nonces.size(), 2u);
    EXPECT_NE(nonces[0], nonces[1]);
    for (const auto& n : nonces)
        EXPECT_NE(page.find("nonce=\"" + n + "\""), std::string::npos);
}

TEST(EmbeddedAssetTable, HoldsTheUiBuildWithOneHashPerScriptInKeyOrder) {
    auto table = config::embedded_asset_value();
    ASSERT_TRUE(table->get("/index.html"));
    std::vector<std::string> script_keys;
    // The size check comes first because `size() - 3` would wrap round for a shorter key and make
    // `compare` throw.
    for (const auto& [key, compressed] : table->list())
        if (key.size() > 3 && key.compare(key.size() - 3, 3, ".js") == 0)
            script_keys.push_back(key);
    // The listing promises no order here, while the hashes are expected in key order, so the keys
    // are sorted before they are paired by index.
    std::sort(script_keys.begin(), script_keys.end());
    auto hashes = table->page_hashes("/index.html");
    // Equal counts also mean that the built entry page adds no inline script hash of its own.
    ASSERT_EQ(hashes.size(), script_keys.size());
    for (std::size_t i = 0; i < script_keys.size(); ++i) {
        auto plain = table->get(script_keys[i]);
        ASSERT_TRUE(plain);
        // Hashes the unpacked bytes, since the browser checks what it runs and not the compressed
        // form.
        EXPECT_EQ(hashes[i].text, "'sha256-" + sha256_base64(std::string(plain->begin(), plain->end())) + "'")
            << script_keys[i];
    }
}
