// Invite codes of the points service: 6 characters from an alphabet without the look-alikes I, L, O, 0, 1.

export const inviteAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
export const inviteCodeLength = 6;

/** A typed invite code as the service reads it: upper case, only alphabet characters, at most 6 of them. */
export function normalizeInviteCode(text: string): string {
  return Array.from(text.toUpperCase())
    .filter((ch) => inviteAlphabet.includes(ch))
    .slice(0, inviteCodeLength)
    .join("");
}
