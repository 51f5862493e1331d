/*
 * Carries calls, answers and events between a page and its host. The page's script posts a call as
 * one JSON message; the host reads it into a BridgeRequest by a quick scan of the expected shape,
 * and by a full parse when the scan gives nothing. In the other direction, values become script
 * literals and PageScript joins them into statements that call reply and dispatch on the page's
 * internal object. Those statements name a document id, which the page compares with its own.
 * Literals must be finished before they reach PageScript, which pastes them as given.
 */
#include "shell/page_bridge.h"

#include "base/json_text.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace shell {

// The order of steps in the script matters. invoke puts the promise into `pending` before it
// posts, so an answer finds it; listen registers its handler before the host has agreed, so an
// early event is still delivered, and a refusal takes the handler out again. A second run in the
// same document stops at the hostBridge check. The message's members are written in the order
// scan_bridge_request expects: another order would send the messages through the tree parse. The
// token text must equal kBridgeTokenPlaceholder.
const std::string& core_page_script() {
    // Built once, on the first call, and handed out by reference. It still holds the placeholder,
    // so the token has to be bound into a copy.
    static const std::string script = R"JS((function () {
  "use strict";
  if (window.hostBridge) return;
  var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.hostBridge;
  if (!channel) return;
  var token = "__HOST_BRIDGE_TOKEN__";
  // Calls are numbered from 1 in every document: answers and events carry the document they are for, so
  // one meant for a document that was reloaded away never reaches its successor.
  var doc = Array.prototype.map
    .call(crypto.getRandomValues(new Uint32Array(4)), function (n) { return n.toString(16); })
    .join("-");
  var nextCall = 1;
  var nextHandler = 1;
  var pending = new Map();
  var handlers = new Map();
  function invoke(command, args) {
    return new Promise(function (resolve, reject) {
      var id = nextCall++;
      pending.set(id, { resolve: resolve, reject: reject });
      var sent;
      try {
        sent = channel.postMessage(
          JSON.stringify({ id: id, doc: doc, cmd: String(command), args: args === undefined ? {} : args, token: token })
        );
      } catch (e) {
        pending.delete(id);
        reject(String((e && e.message) || e));
        return;
      }
      // A channel with replies answers through the message's own promise, as "1" or "0" (resolved or
      // rejected) and the value's JSON text; without them the answer comes as a script (reply below).
      if (sent && typeof sent.then === "function")
        sent.then(
          function (text) { settle(id, text); },
          function (e) { finish(id, false, String((e && e.message) || e)); }
        );
    });
  }
  // Settles call `id` once; an answer for a call no longer pending is dropped.
  function finish(id, ok, value) {
    var call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    if (ok) call.resolve(value);
    else call.reject(value);
  }
  function settle(id, text) {
    text = String(text);
    var value;
    try {
      value = JSON.parse(text.slice(1));
    } catch (e) {
      finish(id, false, "unreadable answer from the host");
      return;
    }
    finish(id, text.charAt(0) === "1", value);
  }
  function listen(event, handler) {
    var handlerId = nextHandler++;
    handlers.set(handlerId, { event: String(event), handler: handler });
    return invoke("plugin:event|listen", { event: String(event), handler: handlerId }).then(
      function () {
        return function unlisten() {
          if (!handlers.delete(handlerId)) return;
          invoke("plugin:event|unlisten", { event: String(event), eventId: handlerId }).catch(function () {});
        };
      },
      function (error) {
        handlers.delete(handlerId);
        throw error;
      }
    );
  }
  var internal = Object.freeze({
    reply: function (document, id, ok, value) {
      if (document === doc) finish(id, ok, value);
    },
    // A run of events of one name: each goes to every listener of that name before the next one does.
    dispatch: function (document, event, payloads) {
      if (document !== doc) return;
      var payload;
      function deliver(entry, id) {
        if (entry.event !== event) return;
        try {
          entry.handler({ event: event, id: id, payload: payload });
        } catch (e) {
          console.error(e);
        }
      }
      for (var i = 0; i < payloads.length; i++) {
        payload = payloads[i];
        handlers.forEach(deliver);
      }
    }
  });
  Object.defineProperty(window, "__hostBridgeInternal", { value: internal });
  Object.defineProperty(window, "hostBridge", {
    value: Object.freeze({ invoke: invoke, listen: listen }),
    enumerable: true
  });
})();
)JS";
    return script;
}

std::string bind_bridge_token(std::string script, std::string_view token) {
    // The search resumes behind the inserted token, so a token that contained the placeholder
    // could not make this loop endless.
    for (std::size_t at = script.find(kBridgeTokenPlaceholder); at != std::string::npos;
         at = script.find(kBridgeTokenPlaceholder, at + token.size()))
        script.replace(at, kBridgeTokenPlaceholder.size(), token);
    return script;
}

namespace {

// Text the core script writes without escapes: printable ASCII but the quote and the backslash.
bool is_plain_text(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}

// Reads `"name":` at `at` and moves past it.
bool take_name(std::string_view body, std::size_t& at, std::string_view name_and_colon) {
    // `at` moves only over text that has matched, so it stays within the body and substr cannot
    // throw. Near the end substr gives a shorter piece, which fails the comparison.
    if (body.substr(at, name_and_colon.size()) != name_and_colon)
        return false;
    at += name_and_colon.size();
    return true;
}

// Reads a plain text member's value, `"…"` at `at`, and moves past it.
std::optional<std::string_view> take_plain_text(std::string_view body, std::size_t& at) {
    if (at >= body.size() || body[at] != '"')
        return std::nullopt;
    auto end = body.find('"', at + 1);
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view text = body.substr(at + 1, end - at - 1);
    if (!is_plain_text(text))
        return std::nullopt;
    at = end + 1;
    return text;
}

} // namespace

std::optional<BridgeRequest> scan_bridge_request(std::string_view body) {
    constexpr std::string_view kToken = ",\"token\":";
    std::size_t at = 0;
    if (!take_name(body, at, "{\"id\":"))
        return std::nullopt;
    std::size_t digits = at;
    std::uint64_t id = 0;
    for (; at < body.size() && body[at] >= '0' && body[at] <= '9'; ++at) {
        auto digit = static_cast<std::uint64_t>(body[at] - '0');
        // Tests for overflow before multiplying. With id at 1844674407370955161 a next digit of 5
        // still fits, giving UINT64_MAX, while for a 6 the limit drops to 1844674407370955160 and
        // the message is refused.
        if (id > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        id = id * 10 + digit;
    }
    // JSON allows no leading zeros: "0" passes, "01" does not, nor does a missing number.
    if (at == digits || (body[digits] == '0' && at - digits > 1))
        return std::nullopt;
    BridgeRequest request;
    request.id = id;
    if (!take_name(body, at, ",\"doc\":"))
        return std::nullopt;
    auto document = take_plain_text(body, at);
    if (!document || !take_name(body, at, ",\"cmd\":"))
        return std::nullopt;
    auto command = take_plain_text(body, at);
    if (!command || !take_name(body, at, ",\"args\":"))
        return std::nullopt;
    // The token is last and plain, so the last `,"token":` is the envelope's own even when `args` holds
    // one of its own.
    std::size_t args_end = body.rfind(kToken);
    // An `args_end` before `at` would make the length `args_end - at` wrap round to a huge number.
    if (args_end == std::string_view::npos || args_end < at)
        return std::nullopt;
    std::size_t token_at = args_end + kToken.size();
    auto token = take_plain_text(body, token_at);
    // Only the closing brace may follow the token; a further member or a trailing space leaves the
    // message to the tree parse.
    if (!token || body.substr(token_at) != "}")
        return std::nullopt;
    // Read alone, `args` would pass where it fails inside the message: the parser skips a byte-order mark
    // at the start of its text and ends its text at a NUL byte.
    std::string_view args_text = body.substr(at, args_end - at);
    if (args_text.starts_with("\xEF\xBB\xBF") || args_text.find('\0') != std::string_view::npos)
        return std::nullopt;
    // `args` sits one level inside the envelope, so it gets one level less than the whole message
    // may have.
    Json args = parse_js_json(args_text, kMaxJsonDepth - 1);
    if (args.is_discarded())
        return std::nullopt;
    // The scanned texts are views into `body`; the request takes copies so that it can outlive the
    // message.
    request.document = *document;
    request.command = *command;
    request.token = *token;
    // Other values, such as null or an array, are valid but leave `args` as the empty object, as
    // in the tree parse.
    if (args.is_object())
        request.args = std::move(args);
    return request;
}

std::optional<BridgeRequest> parse_bridge_request(std::string_view body) {
    // A refused message is read again from its start. The scan may therefore refuse freely, but
    // must not accept anything the tree parse would read differently.
    if (auto scanned = scan_bridge_request(body))
        return scanned;
    return parse_bridge_request_as_tree(body);
}

std::optional<BridgeRequest> parse_bridge_request_as_tree(std::string_view body) {
    Json parsed = parse_js_json(body);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    auto id = parsed.find("id");
    auto cmd = parsed.find("cmd");
    // An id and a command are required: -1, 1.5 or "1" as id ends the reading. A missing or
    // mistyped token or document only leaves its field empty, so the caller has to compare them.
    if (id == parsed.end() || !id->is_number_unsigned() || cmd == parsed.end() || !cmd->is_string())
        return std::nullopt;
    BridgeRequest request;
    request.id = id->get<std::uint64_t>();
    // The tree is local and dropped on return, so its strings can be moved out instead of copied.
    request.command = std::move(cmd->get_ref<std::string&>());
    if (auto token = parsed.find("token"); token != parsed.end() && token->is_string())
        request.token = std::move(token->get_ref<std::string&>());
    if (auto document = parsed.find("doc"); document != parsed.end() && document->is_string())
        request.document = std::move(document->get_ref<std::string&>());
    if (auto args = parsed.find("args"); args != parsed.end() && args->is_object())
        request.args = std::move(*args);
    return request;
}

std::string to_script_literal(const Json& value) {
    // The indent of -1 keeps the text on one line, which PageScript's one statement per line
    // relies on. Without the replace handler, invalid UTF-8 would throw.
    return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

namespace {

// What a checked JSON text needs before it stands in a script for its value.
struct SpliceNeeds {
    bool print = false;      // it could read otherwise there: print it from its tree
    bool surrogates = false; // a surrogate escape, maybe a lone one
    bool separators = false; // U+2028 or U+2029, which older engines end a line at
};

// One pass that tracks whether it is inside a string. It stops as soon as `print` is set, so the
// other two flags are complete only when `print` is false.
SpliceNeeds splice_needs(std::string_view text) {
    SpliceNeeds needs;
    // Reading past the end gives 0, so looking one or two bytes ahead needs no bounds checks.
    auto byte = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u; };
    bool in_string = false;
    for (std::size_t i = 0; i < text.size() && !needs.print; ++i) {
        unsigned c = byte(i);
        if (!in_string) {
            // Outside strings only a minus and zero matter: -0 and -0e1 ask for printing, -0.5
            // stays as it is.
            if (c == '"')
                in_string = true;
            else if (c == '-' && byte(i + 1) == '0' && byte(i + 2) != '.')
                needs.print = true;
            continue;
        }
        if (c == '"') {
            in_string = false;
        } else if (c == '\\') {
            if (auto unit = escaped_unit(text, i)) {
                needs.surrogates = needs.surrogates || (*unit >= 0xD800 && *unit <= 0xDFFF);
                needs.print = *unit >= 0x20 && *unit < 0x80;
                i += 5;
            } else {
                ++i;
            }
        } else if (c == '_') {
            // Matches at any position in a key or a value. That may print more than needed, but
            // does not miss a key written plainly.
            needs.print = text.substr(i, 9) == "__proto__";
        } else if (c == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9)) {
            needs.separators = true;
        }
    }
    return needs;
}

// `text` with U+2028 and U+2029 written as escapes; both occur only inside strings of JSON text.
std::string escape_separators(std::string_view text) {
    std::string escaped;
    // A separator grows from three bytes to six, so the spare eight bytes hold two of them without
    // another allocation.
    escaped.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // substr shortens itself at the end of the text but indexing does not, hence the length
        // check before the third byte is read.
        if (text.substr(i, 2) == "\xE2\x80" && i + 2 < text.size() &&
            (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            escaped += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        escaped += text[i];
    }
    return escaped;
}

} // namespace

std::string to_script_literal(JsonValue value) {
    std::string* text = value.text();
    if (!text)
        return to_script_literal(std::move(value).json());
    // `print` must be looked at first, since the other flags may be unfinished when it is set. The
    // two repairs after it can both apply to one text.
    SpliceNeeds needs = splice_needs(*text);
    if (needs.print)
        return to_script_literal(std::move(value).json());
    if (needs.surrogates)
        if (auto mended = replace_lone_surrogates(*text))
            *text = std::move(*mended);
    if (needs.separators)
        *text = escape_separators(*text);
    // `text` points into `value`, so without the move the string would be copied.
    return std::move(*text);
}

namespace {

// In a document where the core script has set nothing up, the `&&` ends the statement quietly
// instead of throwing.
constexpr std::string_view kInternal = "window.__hostBridgeInternal&&window.__hostBridgeInternal.";

// Document ids and event names are plain ASCII as a rule: those are copied as they are, anything else
// goes through the JSON printer.
void append_text_literal(std::string& script, std::string_view text) {
    if (!is_plain_text(text)) {
        script += to_script_literal(Json(std::string(text)));
        return;
    }
    script += '"';
    script += text;
    script += '"';
}

} // namespace

// Does nothing when no run is open, so it can be called before each new statement and again in
// take().
void PageScript::close_run() {
    if (m_run_open)
        m_script += "]);";
    m_run_open = false;
}

void PageScript::start_statement(std::string_view call, std::string_view document) {
    // The open run has to be closed before the line feed, or the new call would land inside its
    // payload array.
    close_run();
    if (!m_script.empty())
        m_script += '\n';
    m_script += kInternal;
    m_script += call;
    m_script += '(';
    append_text_literal(m_script, document);
    m_script += ',';
}

// A reply ends an open run, so events added after it start a new statement and keep their place in
// the order. Call 7 of document "d" resolved with null ends in reply("d",7,true,null);
void PageScript::add_reply(std::string_view document, std::uint64_t id, bool ok,
                           std::string_view value_literal) {
    start_statement("reply", document);
    m_script += std::to_string(id);
    m_script += ok ? ",true," : ",false,";
    m_script += value_literal;
    m_script += ");";
}

void PageScript::add_event(std::string_view document, std::string_view event,
                           std::string_view payload_literal) {
    // Events "x" with payloads 1 and 2 for document "d" become one dispatch("d","x",[1,2]);
    // statement. Another document or name starts a new one.
    if (m_run_open && m_run_document == document && m_run_event == event) {
        m_script += ',';
        m_script += payload_literal;
        return;
    }
    start_statement("dispatch", document);
    append_text_literal(m_script, event);
    m_script += ",[";
    m_script += payload_literal;
    // From here the script is incomplete: the closing `]);` is written by close_run, once the run
    // ends.
    m_run_open = true;
    m_run_document = document;
    m_run_event = event;
}

std::string PageScript::take() {
    // Also clears the run flag. Otherwise the next event of the same name would add a comma and a
    // payload to an empty script.
    close_run();
    return std::exchange(m_script, {});
}

std::string reply_script(std::string_view document, std::uint64_t id, bool ok, const Json& value) {
    PageScript script;
    script.add_reply(document, id, ok, to_script_literal(value));
    return script.take();
}

// take() closes the run, so the result is a complete statement with an array of one payload.
std::string event_script(std::string_view document, std::string_view event, const Json& payload) {
    PageScript script;
    script.add_event(document, event, to_script_literal(payload));
    return script.take();
}

} // namespace shell
