import { chosenPath, isOpenDialogAvailable, openDialog, OpenDialogUnavailableError } from "./openDialog";
import { installFakeHostBridge, type FakeHostBridge } from "./testing/fakeHostBridge";

let host: FakeHostBridge | undefined;
afterEach(() => {
  host?.remove();
  host = undefined;
});

describe("openDialog", () => {
  it("sends the options under `options`, leaving unset ones out", async () => {
    host = installFakeHostBridge();
    host.answer("plugin:dialog|open", () => "/home/me/skills/x");
    const answer = await openDialog({ directory: true, multiple: false, title: "Choose", defaultPath: undefined });
    expect(answer).toBe("/home/me/skills/x");
    expect(host.calls).toEqual([
      { command: "plugin:dialog|open", args: { options: { directory: true, multiple: false, title: "Choose" } } },
    ]);
  });

  it("passes file filters through and answers lists, and null for a cancelled dialog", async () => {
    host = installFakeHostBridge();
    const answers: unknown[] = [["/a.tvbackup", 7, "/b.tvbackup"], null, { odd: true }];
    host.answer("plugin:dialog|open", () => answers.shift());
    const filters = [{ name: "tavrelin backup", extensions: ["tvbackup"] }];
    expect(await openDialog({ multiple: true, filters })).toEqual(["/a.tvbackup", "/b.tvbackup"]);
    expect(await openDialog({ filters })).toBeNull();
    expect(await openDialog({ filters })).toBeNull();
    expect(host.calls[0]?.args).toEqual({ options: { multiple: true, filters } });
  });

  it("rejects with the host's text when the dialog cannot be shown", async () => {
    host = installFakeHostBridge();
    host.answer("plugin:dialog|open", () => {
      throw "window not found";
    });
    await expect(openDialog({ directory: true })).rejects.toBe("window not found");
  });

  it("rejects with a clear error without a host", async () => {
    expect(isOpenDialogAvailable()).toBe(false);
    await expect(openDialog({ directory: true })).rejects.toBeInstanceOf(OpenDialogUnavailableError);
  });

  it.each([
    ["/a/b", "/a/b"],
    ["", null],
    [null, null],
    [["/a"], null],
    [undefined, null],
  ])("chosenPath(%o) is %o", (answer, expected) => {
    expect(chosenPath(answer)).toBe(expected);
  });
});
