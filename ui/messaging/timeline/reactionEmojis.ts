// The emojis offered for reactions: the quick row's defaults, the common set and the picker's categories.

export const QUICK_REACTION_DEFAULTS = ['😂', '😘', '❔', '🤔', '😡', '😭'] as const;
export const QUICK_REACTION_COUNT = 6;

export const COMMON_REACTIONS = [
  '👍', '❤️', '😂', '🎉', '🤔', '😭', '😘', '🙏', '🔥', '😮', '😢', '👏',
  '😍', '🤣', '👀', '💯', '😎', '🥳', '😅', '🤝', '💪', '😡', '❔', '✨',
] as const;

export interface ReactionCategory {
  name: string;
  emojis: readonly string[];
}

const split = (text: string) => text.split(' ');

export const REACTION_CATEGORIES: readonly ReactionCategory[] = [
  { name: '笑脸与情绪', emojis: split('😀 😃 😄 😁 😆 😅 😂 🤣 🙂 🙃 😉 😊 😇 🥰 😍 🤩 😘 😋 😛 😜 🤪 🤗 🤭 🤫 🤔 🤐 🤨 😐 😑 😶 😏 😒 🙄 😬 😌 😔 😪 😴 😷 🤯 🥳 😎 🤓 😕 😟 😮 😲 😳 🥺 😨 😰 😢 😭 😱 😩 😤 😡 🤬 😈 💀 🤡 👻') },
  { name: '手势与人物', emojis: split('👍 👎 👌 ✌️ 🤞 🤟 🤘 🤙 👈 👉 👆 👇 ☝️ ✋ 👋 🤝 👏 🙌 🤲 🙏 ✍️ 💪 👊 ✊ 🙇 🤦 🤷 🙋 🙅 🙆 👀 🧠') },
  { name: '爱心与符号', emojis: split('❤️ 🧡 💛 💚 💙 💜 🖤 🤍 💔 💕 💞 💓 💗 💖 💘 💝 💯 💢 💥 💫 💦 💨 💤 💬 💭 🔥 ✨ ⭐ 🌟 ⚡ 🎵 🎶 ✅ ❌ ❓ ❔ ❗ ‼️ ⭕ 🚫 ⚠️') },
  { name: '动物与自然', emojis: split('🐶 🐱 🐭 🐹 🐰 🦊 🐻 🐼 🐨 🐯 🦁 🐮 🐷 🐸 🐵 🐔 🐧 🐦 🐤 🦆 🦉 🦄 🐝 🦋 🐢 🐍 🐙 🐟 🐬 🐳 🌸 🌹 🌻 🌷 🌱 🌳 🍀 🍁 🌈 ☀️ ☁️ ❄️ 🌙 🌊') },
  { name: '食物', emojis: split('🍎 🍊 🍋 🍌 🍉 🍇 🍓 🍑 🍒 🍍 🥝 🍅 🥑 🌽 🥕 🌶️ 🍞 🧀 🍳 🍔 🍟 🍕 🍜 🍚 🍣 🥟 🍙 🍦 🍩 🍪 🎂 🍰 🍫 🍬 🍭 🥛 ☕ 🍵 🥤 🍺 🍻 🍿') },
  { name: '活动与庆祝', emojis: split('🎉 🎊 🎈 🎁 🎀 🏆 🥇 🥈 🥉 ⚽ 🏀 🏐 🎾 🏓 🏸 🎯 🎮 🕹️ 🎲 🧩 🎨 🎬 🎤 🎧 🎸 🎹 🥁 🎆 🧨 🧧 🏮 🎃 🎄') },
  { name: '物品', emojis: split('📷 📱 💻 ⌨️ 🖱️ 🖥️ 💡 📚 📖 📝 ✏️ 📌 📎 🔗 🔒 🔑 🔨 🔧 ⚙️ 💣 🛒 💰 💎 ⏰ ⏳ 📅 📢 ✉️ 📦 🚀 ✈️ 🚗 🚲 🏠 🎓 👑') },
  { name: '国旗', emojis: split('🇨🇳 🇭🇰 🇲🇴 🇹🇼 🇯🇵 🇰🇷 🇸🇬 🇺🇸 🇬🇧 🇫🇷 🇩🇪 🇮🇹 🇪🇸 🇷🇺 🇨🇦 🇦🇺 🇧🇷 🇮🇳 🏳️ 🏴 🏁 🚩') },
];
