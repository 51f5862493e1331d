import { parseFsWriteRefusal, writeRootRefusalMarker } from "./fsWriteRefusal";
import type { ChatRow } from "./chatTypes";

const refusedError = (path: string) => `${path} ${writeRootRefusalMarker}/home/u/agents)`;
const toolRow = (toolPayload: string | undefined, toolName = "fs.write", role = "tool"): ChatRow => ({
  sessionId: "s",
  seq: 4,
  role,
  content: "",
  createdAt: 0,
  toolName,
  ...(toolPayload !== undefined ? { toolPayload } : {}),
});
const payload = (error: unknown) => JSON.stringify({ ok: false, error });

describe("parseFsWriteRefusal", () => {
  it.each<[string, ChatRow, ReturnType<typeof parseFsWriteRefusal>]>([
    [
      "a POSIX path offers its folder",
      toolRow(payload(refusedError("/srv/reports/q3.md"))),
      { reason: refusedError("/srv/reports/q3.md"), defaultPath: "/srv/reports" },
    ],
    [
      "fs.mkdir and a Windows path take the later separator",
      toolRow(payload(refusedError("D:\\work/notes\\new")), "fs.mkdir"),
      { reason: refusedError("D:\\work/notes\\new"), defaultPath: "D:\\work/notes" },
    ],
    ["a file directly under a drive root offers no folder", toolRow(payload(refusedError("C:\\out.txt"))), { reason: refusedError("C:\\out.txt") }],
    ["a file under the POSIX root offers no folder", toolRow(payload(refusedError("/out.txt"))), { reason: refusedError("/out.txt") }],
    ["a bare file name offers no folder", toolRow(payload(refusedError("out.txt"))), { reason: refusedError("out.txt") }],
    ["an error without the marker", toolRow(payload("EACCES: permission denied")), undefined],
    ["the marker at the very start", toolRow(payload(`${writeRootRefusalMarker}/x)`)), undefined],
    ["a space and the marker at the very start", toolRow(payload(` ${writeRootRefusalMarker}/x)`)), undefined],
    ["a payload that is not JSON", toolRow("{not json"), undefined],
    ["an error that is not a string", toolRow(payload({ message: refusedError("/a/b") })), undefined],
    ["a payload that is JSON null", toolRow("null"), undefined],
    ["no payload", toolRow(undefined), undefined],
    ["another tool", toolRow(payload(refusedError("/a/b")), "fs.read"), undefined],
    ["a row that is not a tool row", toolRow(payload(refusedError("/a/b")), "fs.write", "assistant"), undefined],
  ])("%s", (_name, row, expected) => {
    expect(parseFsWriteRefusal(row)).toEqual(expected);
  });
});
