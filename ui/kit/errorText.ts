// The one conversion of a thrown or rejected value to the text a view shows.

/**
 * "message": what the user reads beside a failed action; a text as it is, an error's message (also of a
 * plain object that carries one, as some rejections are), anything else as text.
 * "standard": the page's standard conversion, `String(value)`; a text as it is, an error as "Name: message".
 */
export type ErrorTextForm = "message" | "standard";

export function errorText(reason: unknown, form: ErrorTextForm = "message"): string {
  if (form === "message") {
    if (reason instanceof Error) return reason.message;
    if (typeof reason === "object" && reason !== null && typeof (reason as { message?: unknown }).message === "string") {
      return (reason as { message: string }).message;
    }
  }
  return String(reason);
}
