export default {
  "account.onboarding.agent.unlimited": "無上限",
};
