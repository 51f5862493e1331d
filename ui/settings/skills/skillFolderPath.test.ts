import { folderPathMessages, validateSkillFolderPath } from "./skillFolderPath";

describe("validateSkillFolderPath", () => {
  it.each([
    ["/Users/me/skills/x", "/Users/me/skills/x"],
    ["  /Users/me/skills/x  ", "/Users/me/skills/x"],
    ["/Users/me/skills/x/SKILL.md", "/Users/me/skills/x"],
    ["C:\\Users\\me\\skills\\x\\SKILL.md", "C:\\Users\\me\\skills\\x"],
    ["C:/skills/x", "C:/skills/x"],
    ["\\\\server\\share", "\\\\server\\share"],
    ["\\\\server\\share\\skills\\x", "\\\\server\\share\\skills\\x"],
    ["/a/b/", "/a/b/"],
  ])("accepts %s as %s", (text, path) => {
    expect(validateSkillFolderPath(text)).toEqual({ ok: true, request: { source: "path", path } });
  });

  it.each([
    ["", folderPathMessages.empty],
    ["   ", folderPathMessages.empty],
    ["~/skills/x", folderPathMessages.tilde],
    ["skills/x", folderPathMessages.notAbsolute],
    ["C:skills", folderPathMessages.notAbsolute],
    ["\\\\server", folderPathMessages.notAbsolute],
    ["/SKILL.md", folderPathMessages.notAbsolute],
    ["C:\\SKILL.md", folderPathMessages.notAbsolute],
    ["/Users/me/skills/x/skill.md", folderPathMessages.file],
    ["/x/README.MD", folderPathMessages.file],
  ])("refuses %j", (text, error) => {
    expect(validateSkillFolderPath(text)).toEqual({ ok: false, error });
  });

  it("words the messages exactly", () => {
    expect(folderPathMessages.notAbsolute).toBe("Use an absolute path — /Users/you/skills/my-skill or C:\\Users\\you\\skills\\my-skill.");
    expect(folderPathMessages.file).toBe("Point at the folder that contains SKILL.md, not a file inside it.");
  });
});
