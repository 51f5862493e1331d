export default {
  "legal.heading": "Your data choices",
  "legal.intro": "These choices are optional. You can change them at any time in Settings · Application.",
  "legal.neverUpload": "Your recovery phrase, keys, passwords and balances are never uploaded.",
  "legal.view": "Baca dokumen",
  "legal.consent.improveHarness.label": "Help improve the agent harness",
  "legal.consent.improveHarness.desc": "Share de-identified data about how agents plan and use tools.",
  "legal.consent.modelResearch.label": "Contribute to model research",
  "legal.consent.modelResearch.desc": "Share de-identified agent transcripts for evaluating and improving models.",
  "legal.consent.publicLeaderboard.label": "Show my agents on the public leaderboard",
  "legal.consent.publicLeaderboard.desc": "Publish your agents' names and performance figures.",
  "legal.dialog.version": "Versi {version}",
  "legal.dialog.close": "Tutup",
};
