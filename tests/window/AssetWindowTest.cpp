// The embedded UI in the real window: the entry page carries its security policy, which blocks inline
// script and eval while the UI's own scripts run; styles and images load from the table; the page cannot
// navigate the window away from the app's origin.

#include "config/app_config.h"
#include "base/json.h"
#include "support/x11_window.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Starts the built host on the private display and lets a script inside the page examine its own
// surroundings. The test collects image keys from the embedded asset table, hands them to the
// script, and gets back one JSON object on the host's standard error. The script makes its checks
// in order and tries to navigate away last, because leaving the page would end the script before
// it could report. The assertions then compare the object's fields with the expected policy,
// rendering and address.
class AssetWindow : public RealWindowTest {};

} // namespace

TEST_F(AssetWindow, ServesTheUiUnderItsPolicyAndKeepsThePageAtHome) {
    std::vector<std::string> images;
    for (const auto& [key, bytes] : config::embedded_asset_value()->list())
        if (key.ends_with(".svg") || key.ends_with(".png") || key.ends_with(".jpg"))
            images.push_back(key);

    keep_sidecar_out(env, home.path());
    std::ostringstream probe;
    // The keys go in as a JSON array, which is also a valid JavaScript literal, so no key needs
    // quoting by hand. The script puts a dot before each one, so "/a.svg" is requested as
    // "./a.svg", relative to the entry page.
    probe << "const images = " << shell::Json(images).dump() << ";\n"
          << R"JS(
(async () => {
  const out = {};
  const answer = await fetch("/index.html");
  out.csp = answer.headers.get("content-security-policy");
  out.cors = answer.headers.get("access-control-allow-origin");
  window.__inlineRan = false;
  const inline = document.createElement("script");
  inline.textContent = "window.__inlineRan = true;";
  document.head.appendChild(inline);
  try { eval("1"); out.eval = "ran"; } catch (e) { out.eval = e.name; }
  out.images = await Promise.all(images.map(src => new Promise(resolve => {
    const img = new Image();
    img.onload = () => resolve(img.naturalWidth > 0);
    img.onerror = () => resolve(false);
    img.src = "." + src;
  })));
  await new Promise(resolve => setTimeout(resolve, 1500));
  out.inline = window.__inlineRan;
  out.root = document.getElementById("root") ? document.getElementById("root").childElementCount : -1;
  out.sheets = [...document.styleSheets].filter(s => s.href && s.href.endsWith(".css") && s.cssRules.length > 0).length;
  location.href = "https://example.com/";
  await new Promise(resolve => setTimeout(resolve, 1000));
  out.href = location.href;
  console.log("probe=" + JSON.stringify(out));
})().catch(e => console.log("probe-failed=" + e));
)JS";
    set_page_script(env, home.path(), probe.str());

    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    // The bare word "probe" matches both the result line and the failure line, so a script that
    // threw does not use up the whole timeout. The script itself sleeps for 2.5 seconds in total
    // before it reports.
    ASSERT_TRUE(host.wait_for_output("probe", 30s, /*from_stderr=*/true)) << host.stderr_text();
    ASSERT_TRUE(wait_until(
        [&] {
            return host.stderr_text().find("probe=") != std::string::npos ||
                   host.stderr_text().find("probe-failed=") != std::string::npos;
        },
        20s));
    std::string text = host.stderr_text();
    auto at = text.find("probe=");
    ASSERT_NE(at, std::string::npos) << text;
    // Skips the six characters of "probe=" and stops before the line break: with the marker at 40
    // and the break at 100, it takes 54 characters from 46.
    auto line = text.substr(at + 6, text.find('\n', at) - at - 6);
    auto out = shell::Json::parse(line, nullptr, false);
    ASSERT_TRUE(out.is_object()) << line;

    std::string csp = out.value("csp", "");
    EXPECT_NE(csp.find("default-src 'self'"), std::string::npos) << csp;
    EXPECT_NE(csp.find("style-src 'self' 'unsafe-inline'"), std::string::npos) << csp;
    EXPECT_NE(csp.find("script-src 'self' 'sha256-"), std::string::npos) << csp;
    EXPECT_EQ(out.value("cors", ""), "app://localhost");
    EXPECT_EQ(out.value("eval", ""), "EvalError");
    // The fallback is the failing value, so a report without this field cannot pass. The same
    // holds for the root count, where the script also sends -1 if the element is missing.
    EXPECT_EQ(out.value("inline", true), false);
    EXPECT_GT(out.value("root", 0), 0) << "the UI's scripts did not render";
    EXPECT_GE(out.value("sheets", 0), 1) << "the style sheet did not load";
    // Must stop the test on a mismatch, since the loop below indexes both lists together.
    ASSERT_EQ(out["images"].size(), images.size());
    for (std::size_t i = 0; i < images.size(); ++i)
        EXPECT_TRUE(out["images"][i].get<bool>()) << images[i];
    if (images.empty())
        std::cout << "note: the UI build holds no images yet; only the style sheet was loaded\n";
    EXPECT_EQ(out.value("href", ""), "app://localhost/index.html");

    host.signal(SIGTERM);
    EXPECT_TRUE(host.wait_for_exit(10s).has_value());
}
