// Splits a text stream into lines at line feeds, dropping one carriage return before each. A last line
// without a line feed is handed on when the stream ends.

export class LineReader {
  private buffer = "";

  constructor(private readonly onLine: (line: string) => void) {}

  push(chunk: string): void {
    this.buffer += chunk;
    let start = 0;
    for (let end = this.buffer.indexOf("\n", start); end >= 0; end = this.buffer.indexOf("\n", start)) {
      this.emit(this.buffer.slice(start, end));
      start = end + 1;
    }
    this.buffer = this.buffer.slice(start);
  }

  end(): void {
    const rest = this.buffer;
    this.buffer = "";
    if (rest !== "") this.emit(rest);
  }

  private emit(line: string): void {
    this.onLine(line.endsWith("\r") ? line.slice(0, -1) : line);
  }
}
