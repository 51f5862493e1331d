export default {
  "account.onboarding.agent.unlimited": "Không giới hạn",
};
