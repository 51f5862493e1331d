import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { formatRelativeTime } from "../format";
import {
  detectLocale,
  keyGroup,
  pluralGroup,
  LanguageMenu,
  locales,
  setLocale,
  subscribeLocale,
  substitute,
  translate,
  useTranslate,
} from ".";

function stubLanguage(tag: string | undefined) {
  vi.spyOn(navigator, "language", "get").mockReturnValue(tag as string);
}

beforeEach(() => {
  localStorage.clear();
  setLocale("en");
  localStorage.clear();
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe("detectLocale", () => {
  it.each([
    ["zh-CN", "zh-TW"],
    ["zh-Hant-TW", "zh-TW"],
    ["vi-VN", "vi"],
    ["in-ID", "id"],
    ["id", "id"],
    ["ms-MY", "ms"],
    ["fr-FR", "en"],
    ["pt-BR", "en"],
    ["EN-us", "en"],
  ])("browser language %s gives %s", (tag, expected) => {
    stubLanguage(tag);
    expect(detectLocale()).toBe(expected);
  });

  it("prefers a stored choice that is exactly a locale id", () => {
    stubLanguage("fr-FR");
    localStorage.setItem("tavrelin-locale", "vi");
    expect(detectLocale()).toBe("vi");
  });

  it("ignores a stored id in the wrong case and writes nothing", () => {
    stubLanguage("ms-MY");
    localStorage.setItem("tavrelin-locale", "zh-tw");
    expect(detectLocale()).toBe("ms");
    expect(localStorage.getItem("tavrelin-locale")).toBe("zh-tw");
  });

  it("does not store a detected locale", () => {
    stubLanguage("vi");
    detectLocale();
    expect(localStorage.getItem("tavrelin-locale")).toBeNull();
  });

  it("falls back to English when neither storage nor the language can be read", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("blocked");
    });
    vi.spyOn(navigator, "language", "get").mockImplementation(() => {
      throw new Error("no language");
    });
    expect(detectLocale()).toBe("en");
  });
});

describe("substitute", () => {
  it.each([
    ["{n} items", { n: 0 }, "0 items"],
    ["[{s}]", { s: "" }, "[]"],
    ["{a} and {b}", { a: 1 }, "1 and {b}"],
    ["{a}", { a: undefined }, "{a}"],
    ["{a}{a}", { a: "x" }, "xx"],
    ["{a}", { a: "{b}", b: "no" }, "{b}"],
    ["{n}", { n: 1234567.5 }, "1234567.5"],
    ["{ a } {a-b}", { a: 1 }, "{ a } {a-b}"],
    ["{toString}", {}, "{toString}"],
  ])("%s with %j gives %s", (text, vars, expected) => {
    expect(substitute(text, vars)).toBe(expected);
  });

  it("leaves placeholders alone without vars", () => {
    expect(substitute("{s}s ago")).toBe("{s}s ago");
  });
});

describe("translate and setLocale", () => {
  it("looks keys up in the current locale without falling back", () => {
    expect(translate("common.cancel")).toBe("Cancel");
    setLocale("zh-TW");
    expect(translate("common.cancel")).toBe("取消");
    expect(translate("common.rel.secondsAgo")).toBe("{s} 秒前");
    // @ts-expect-error a key that no catalogue holds is refused by the type check
    expect(translate("no.such.key")).toBe("");
  });

  it("stores the choice and calls listeners in the order they were added", () => {
    const calls: string[] = [];
    const offA = subscribeLocale(() => calls.push("a"));
    const offB = subscribeLocale(() => calls.push("b"));
    setLocale("id");
    offA();
    setLocale("ms");
    offB();
    expect(calls).toEqual(["a", "b", "b"]);
    expect(localStorage.getItem("tavrelin-locale")).toBe("ms");
  });

  it("still changes the locale when storage refuses the write", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    setLocale("vi");
    expect(translate("common.close")).toBe("Đóng");
  });

  it("sets the page's language at start and at every change", async () => {
    localStorage.setItem("tavrelin-locale", "vi");
    document.documentElement.lang = "";
    vi.resetModules();
    const store = await import("./localeStore");
    expect(await store.startLocale()).toBe(true);
    expect(document.documentElement.lang).toBe("vi");
    setLocale("zh-TW");
    expect(document.documentElement.lang).toBe("zh-TW");
  });

  it("switches to a locale not fetched yet once its catalogue arrives, the latest choice winning", async () => {
    vi.resetModules();
    const store = await import("./localeStore");
    const seen: string[] = [];
    store.subscribeLocale(() => seen.push(store.currentLocale()));
    const first = store.setLocale("zh-TW");
    const second = store.setLocale("vi");
    expect(store.currentLocale()).toBe("en");
    expect(store.translate("common.close")).toBe("Close");
    expect([await first, await second]).toEqual([false, true]);
    expect(seen).toEqual(["vi"]);
    expect(store.translate("common.close")).toBe("Đóng");
    expect(localStorage.getItem("tavrelin-locale")).toBe("vi");
  });

  it("keeps the current locale when a catalogue cannot be fetched", async () => {
    vi.resetModules();
    vi.doMock("../../locales", async (original) => ({
      ...(await original<typeof import("../../locales")>()),
      loadCatalog: () => Promise.reject(new Error("chunk missing")),
    }));
    onTestFinished(() => {
      vi.doUnmock("../../locales");
    });
    const store = await import("./localeStore");
    expect(await store.setLocale("ms")).toBe(false);
    expect(store.currentLocale()).toBe("en");
    expect(localStorage.getItem("tavrelin-locale")).toBeNull();
  });

  it("offers the five locales in picker order", () => {
    expect(locales.map((l) => l.id)).toEqual(["en", "zh-TW", "vi", "id", "ms"]);
  });
});

function RelativeRow({ at }: { at: number }) {
  const t = useTranslate();
  return (
    <p>
      {t("common.retry")} {formatRelativeTime(at)}
    </p>
  );
}

describe("mounted views", () => {
  it("follow a locale change without navigation, relative times included", () => {
    // The age is read at each render; the clock stands still so a loaded machine cannot make it 6s.
    vi.useFakeTimers({ toFake: ["Date"] });
    onTestFinished(() => {
      vi.useRealTimers();
    });
    render(<RelativeRow at={Date.now() - 5_000} />);
    expect(screen.getByText(/Retry 5s ago/)).toBeInTheDocument();
    act(() => {
      void setLocale("vi");
    });
    expect(screen.getByText(/Thử lại 5 giây trước/)).toBeInTheDocument();
  });

  it("LanguageMenu lists the locales and switches on choice", async () => {
    // Fresh modules: the menu's chunk must load the same locale store as the button's.
    vi.resetModules();
    const { LanguageMenu, loadLocale, translate } = await import(".");
    await loadLocale("ms");
    const user = userEvent.setup();
    render(<LanguageMenu variant="toolbar" />);
    const trigger = screen.getByRole("button", { name: "English — Language" });
    // The first press comes before the menu's chunk: the menu opens once it has arrived.
    await user.click(trigger);
    const items = await screen.findAllByRole("menuitemradio");
    expect(items.map((i) => i.textContent?.replace("✓", ""))).toEqual(locales.map((l) => l.label));
    expect(screen.getByRole("menuitemradio", { name: /English/ })).toHaveAttribute("aria-checked", "true");
    await user.click(screen.getByRole("menuitemradio", { name: /Bahasa Melayu/ }));
    expect(translate("common.save")).toBe("Simpan");
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Bahasa Melayu — Bahasa" })).toBeInTheDocument();
  });

  it.each(["Enter", " ", "ArrowDown"])("LanguageMenu opens from the keyboard (%j) before and after its chunk has arrived", async (key) => {
    vi.resetModules();
    const fresh = await import(".");
    const user = userEvent.setup();
    const { unmount } = render(<fresh.LanguageMenu variant="toolbar" />);
    for (const round of ["before", "after"]) {
      const trigger = screen.getByRole("button", { name: "English — Language" });
      expect(trigger, round).toHaveAttribute("aria-haspopup", "menu");
      trigger.focus();
      await user.keyboard(key === " " ? "[Space]" : `{${key}}`);
      const menu = await screen.findByRole("menu");
      expect(menu.contains(document.activeElement), round).toBe(true);
      await user.keyboard("{Escape}");
      expect(screen.queryByRole("menu")).not.toBeInTheDocument();
      expect(document.activeElement, round).toBe(screen.getByRole("button", { name: "English — Language" }));
    }
    unmount();
  });
});

describe("key groups", () => {
  it("builds full keys from short names and picks the plural pair by count", () => {
    const k = keyGroup("common");
    expect(translate(k("cancel"))).toBe("Cancel");
    // @ts-expect-error a short name that the group does not hold is refused by the type check
    k("noSuchName");
    const plural = pluralGroup("agentRun.workspace");
    expect([plural("flattenAllFailed", 1), plural("flattenAllFailed", 2)]).toEqual([
      "agentRun.workspace.flattenAllFailed_one",
      "agentRun.workspace.flattenAllFailed_other",
    ]);
  });
});
